"""The program as a screen reader meets it, through AT-SPI: the controls of the flow found by their
names, the focus followed from box to box, the client's name and the list read off the controls, a
tick read from the tick column, the toolkit's own buttons in Portuguese, and the message that the
order was written. Keys and clicks are real ones, sent with xdotool.

    accessibility.py CLIENT_NAME LISTED_ROWS VERSION
"""

import subprocess
import sys
import time

import pyatspi

client_name, listed_rows, version = sys.argv[1], int(sys.argv[2]), sys.argv[3]


def fail(message):
    print(f"accessibility: {message}", file=sys.stderr)
    sys.exit(1)


def say(message):
    print(f"accessibility: {message}", flush=True)


def wait_for(what, probe, seconds=20):
    """Polls until probe() gives something, for a slow machine's sake."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # an object that went away while it was read: look again
            found = None
        if found:
            return found
        time.sleep(0.2)
    fail(f"waited {seconds} s for {what}")


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "100", *names], check=True)


def program():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "Quelvar":
            return application
    return None


def find(root, wanted, depth=0):
    """The first object under root (item views' cells left out) that wanted() accepts."""
    if wanted(root):
        return root
    if root.getRole() == pyatspi.ROLE_TABLE or depth > 12:
        return None
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        found = find(child, wanted, depth + 1) if child is not None else None
        if found is not None:
            return found
    return None


def named(role, name):
    return lambda o: o.getRole() == role and o.name == name


def showing(o):
    return o.getState().contains(pyatspi.STATE_SHOWING)


def focused_name(application):
    o = find(application, lambda o: o.getState().contains(pyatspi.STATE_FOCUSED))
    return o.name if o is not None else None


def window(application, name):
    """A window of the program, open and named by its caption."""
    for i in range(application.childCount):
        w = application.getChildAtIndex(i)
        if w is not None and w.name == name and showing(w):
            return w
    return None


app = wait_for("the program on the accessibility bus", program)
main = wait_for("the main window", lambda: window(app, "Quelvar"))
if main.getRole() != pyatspi.ROLE_FRAME:
    fail(f"the main window is a {main.getRoleName()}, not a frame")

# Every control of the flow, found by its name and role, each with a description.
flow = [
    (pyatspi.ROLE_SPIN_BUTTON, "Data inicial"),
    (pyatspi.ROLE_SPIN_BUTTON, "Data final"),
    (pyatspi.ROLE_CHECK_BOX, "Qualquer data"),
    (pyatspi.ROLE_TEXT, "Código do cliente"),
    (pyatspi.ROLE_PUSH_BUTTON, "Buscar cliente"),
    (pyatspi.ROLE_TEXT, "Nome do cliente"),
    (pyatspi.ROLE_PUSH_BUTTON, "Selecionar"),
    (pyatspi.ROLE_PUSH_BUTTON, "Prévia"),
    (pyatspi.ROLE_PUSH_BUTTON, "Gerar"),
    (pyatspi.ROLE_TABLE, "Notas fiscais"),
]
for role, name in flow:
    control = find(main, named(role, name))
    if control is None:
        fail(f"no {pyatspi.Role(role)} named «{name}»")
    if not control.description:
        fail(f"«{name}» has no description")
caption = f"Quelvar [v{version}]"
if find(main, lambda o: o.name == caption) is None:
    fail(f"the title panel is not named «{caption}»")
say(f"the main window's {len(flow)} controls of the flow and its title «{caption}» found by name")

# The focus as a screen reader follows it: from the date kind to the client code.
wait_for("the focus in the date kind", lambda: find(main, lambda o: o.getRole() == pyatspi.ROLE_COMBO_BOX
                                                   and o.getState().contains(pyatspi.STATE_FOCUSED)))
for name in ["Data inicial", "Data final", "Qualquer data", "Código do cliente"]:
    keys("Tab")
    wait_for(f"the focus in «{name}»", lambda: focused_name(main) == name)
say("Tab walks the date kind, the dates and the client code, each announced by name")

# Ticked "any date", a client typed: its name is read from the name box, the list from the grid.
keys("shift+Tab", "space", "Tab")
wait_for("the focus back in the client code", lambda: focused_name(main) == "Código do cliente")
subprocess.run(["xdotool", "type", "--delay", "60", "101"], check=True)
keys("Tab")
wait_for("the focus in «Selecionar»", lambda: focused_name(main) == "Selecionar")
name_box = find(main, named(pyatspi.ROLE_TEXT, "Nome do cliente"))
wait_for(f"«{client_name}» in the name box", lambda: name_box.queryText().getText(0, -1) == client_name)
keys("Return")
grid = find(main, named(pyatspi.ROLE_TABLE, "Notas fiscais")).queryTable()
wait_for(f"{listed_rows} invoices listed", lambda: grid.nRows == listed_rows)
if grid.getColumnHeader(0).name != "Marcada":
    fail(f"the tick column's title is «{grid.getColumnHeader(0).name}»")
if grid.getAccessibleAt(0, 0).name != "não marcada":
    fail(f"the first invoice reads «{grid.getAccessibleAt(0, 0).name}» before any tick")
say(f"the name box reads «{client_name}»; the list has {listed_rows} invoices, none ticked")

# On with Tab into the list, through the buttons after "Selecionar"; there the space bar ticks the
# current invoice.
walked = []
while focused_name(main) != "Notas fiscais":
    if len(walked) == 4:
        fail(f"Tab went through {walked} without reaching the list")
    before = focused_name(main)
    keys("Tab")
    walked.append(wait_for("the focus to move on", lambda: (lambda now: now if now != before else None)(
        focused_name(main))))
say(f"Tab goes on through {walked}")
keys("space")
wait_for("the first invoice read as ticked", lambda: grid.getAccessibleAt(0, 0).name == "marcada")
say("the space bar ticks the first invoice, and the tick column reads «marcada»")

# A click on another column's title asks for a value in the toolkit's dialog, in Portuguese.
title = grid.getColumnHeader(2)
box = title.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1"],
               check=True)
question = wait_for("the column search", lambda: window(app, "Busca de Documentos"))
for name in ["OK", "Cancelar"]:
    if find(question, named(pyatspi.ROLE_PUSH_BUTTON, name)) is None:
        fail(f"the column search has no button «{name}»")
keys("Escape")
wait_for("the column search closed", lambda: window(app, "Busca de Documentos") is None)
say(f"a click on the title «{title.name}» asks with the buttons «OK» and «Cancelar»")

# Alt+G writes the order; the message window says so as it opens.
keys("alt+g")
message = wait_for("the message window", lambda: window(app, "Mensagem de Informação"))
if message.getRole() != pyatspi.ROLE_DIALOG:
    fail(f"the message window is a {message.getRoleName()}, not a dialog")
if not message.description.startswith("Documento gravado com sucesso!"):
    fail(f"the message window says «{message.description}»")
if find(message, named(pyatspi.ROLE_PUSH_BUTTON, "OK")) is None:
    fail("the message window has no button «OK»")
wait_for("the focus on «OK»", lambda: focused_name(message) == "OK")
keys("Return")
wait_for("the message window closed", lambda: window(app, "Mensagem de Informação") is None)
say("Alt+G writes the order; the message dialog reads «Documento gravado com sucesso!» with its «OK»")
