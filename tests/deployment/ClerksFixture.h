#pragma once

#include "Clerks.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

// Clients 101 to 108 of company 1, each with three groupable invoices of four items.
inline QString clerksFixtureData()
{
    return clerksData(101, 8, 3, 4);
}

// A fresh database holding clerksFixtureData() for every test.
class ClerksFixture : public ::testing::Test {
protected:
    void SetUp() override { database = freshDatabase(); }

    static std::unique_ptr<TestDatabase> freshDatabase()
    {
        auto fresh = std::make_unique<TestDatabase>();
        fresh->exec(clerksFixtureData());
        return fresh;
    }

    // How many invoices an order of their client names more than once.
    static int groupedTwice(const TestDatabase& db)
    {
        return db
            .scalar(QStringLiteral("select count(*) from (select pvcliparcod, n from pv, "
                                   "unnest(string_to_array(substr(pvobsnf, 19), ', ')) n where n <> '' "
                                   "group by 1, 2 having count(*) > 1) twice"))
            .toInt();
    }

    std::unique_ptr<TestDatabase> database;
};
