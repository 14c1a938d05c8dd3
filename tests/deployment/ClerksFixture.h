#pragma once

#include "Clerks.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

// Clients 101 to 108 of company 1, each with a charging configuration and three groupable invoices
// of four items, products 501 to 504 in each.
inline const char* const kClerksData = R"sql(
insert into par (parcod, pardes) select 1, 'EMPRESA MATRIZ' union all
    select c, 'CLIENTE ' || c from generate_series(101, 108) c;
insert into opnf (opnfcod, opnfdes, opnfsta) values (1, 'VENDA AGRUPAVEL', 'G');
insert into plpg (plpgcod, plpgdes, plpgpzmedio) values (3, '30 DIAS', 30);
insert into tc (tccod, tcdes, tcpzmediomin, tcpzmediomax) values (5, 'BOLETO', 0, 30);
insert into cli (cliparcod, cli_plano_pagamento) select c, 3 from generate_series(101, 108) c;
insert into clitc (clitccod, clitccliparcod, clitctccod, clitcseq) select c, c, 5, 1 from generate_series(101, 108) c;
insert into nf (nfcod, nfnum, nfparcod, nfempparcod, nfopnfcod, nfdtemi, nfvl)
    select c * 10 + k, c * 10 + k, c, 1, 1, '2025-03-10', 100 * k from generate_series(101, 108) c, generate_series(1, 3) k;
insert into nfi (nfinfcod, nfinfempparcod, nfiseq, nfiprocod, nfiqtde, nfivl)
    select nfcod, 1, s, 500 + s, s, 10.25 * s from nf, generate_series(1, 4) s;
)sql";

// A fresh database holding kClerksData for every test.
class ClerksFixture : public ::testing::Test {
protected:
    void SetUp() override { database = freshDatabase(); }

    static std::unique_ptr<TestDatabase> freshDatabase()
    {
        auto fresh = std::make_unique<TestDatabase>();
        fresh->exec(QString::fromUtf8(kClerksData));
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
