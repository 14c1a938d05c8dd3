#pragma once

#include "Connection.h"
#include "Query.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh database per test suite, emptied before every test, and an open program connection to it.
class DatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = std::make_unique<TestDatabase>(); }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override { openThrough({}); }

    // The emptied database, and the program's connection opened to it through `port` (a relay's);
    // an empty port keeps the route the tests run on.
    void openThrough(const QString& port)
    {
        db().reset();
        db().configure(connection);
        if (!port.isEmpty())
            connection.setParam(QStringLiteral("port"), port);
        connection.open();
    }

    static const TestDatabase& db() { return *s_db; }

    // The first value a statement of the program's connection returns.
    QString ask(const QString& sql)
    {
        Query query(QString(), &connection);
        query.sql().add(sql);
        query.open();
        return query.field(0).asString();
    }

    void write(const QString& sql)
    {
        Query query(QString(), &connection);
        query.sql().add(sql);
        query.execute();
    }

    Connection connection;

private:
    static inline std::unique_ptr<TestDatabase> s_db;
};
