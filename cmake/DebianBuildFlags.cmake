# Debian's hardening, as dpkg-buildflags gives it to every package of the distribution: the stack
# protector, format checks, fortified library calls, and relocations made read-only and bound at
# start-up. The build type alone still decides the optimisation and the debug information, so the
# flags' own -O2 and -g are left out. Without dpkg-buildflags (not a Debian machine) nothing is added.
find_program(DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
if(DPKG_BUILDFLAGS_PROGRAM)
  function(quelvar_debian_buildflags kind out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all "DEB_CXXFLAGS_MAINT_STRIP=-g -O2"
              ${DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()
  quelvar_debian_buildflags(CPPFLAGS debian_cppflags)
  quelvar_debian_buildflags(CXXFLAGS debian_cxxflags)
  quelvar_debian_buildflags(LDFLAGS debian_ldflags)
  # Fortified calls need the optimiser; without it the C library's headers warn, and warnings fail.
  list(TRANSFORM debian_cppflags REPLACE "^(-D_FORTIFY_SOURCE=.*)$" "$<$<NOT:$<CONFIG:Debug>>:\\1>")
  add_compile_options(${debian_cppflags} ${debian_cxxflags})
  add_link_options(${debian_ldflags})
endif()
