/*
 * Sets up the data module once for the program's run. The constructor picks the connection's
 * driver, ties the invoice list's data source to its query, declares the invoice list's typed
 * fields and the item query's statement and fields, and registers the connection with
 * ConexaoDoPrograma only after that; the destructor withdraws it. Fields are declared through two
 * local helpers: one takes a name, type and optional size for each field, the other takes a run of
 * names that share one type.
 */
#include "UnDM.h"

#include "ConexaoDoPrograma.h"

#include <QStringList>

// Starts null; neither the constructor nor the destructor sets or clears it.
TDM* DM = nullptr;

// Registration comes last, after both datasets are fully configured, and the destructor undoes
// only that step.
TDM::TDM()
{
    FDConnection1.setDriverName(QStringLiteral("PG"));
    DsNF.setDataSet(&FDQueryNF);
    defineCamposDaNota();
    defineItensDaNota();
    ConexaoDoPrograma::registra(&FDConnection1);
}

TDM::~TDM()
{
    ConexaoDoPrograma::retira(&FDConnection1);
}

namespace {

// One field to declare; a two-item brace such as {"nfcod", ftInteger} leaves size at 0, so only
// string and fixed-char fields give one.
struct DefinicaoDeCampo {
    const char* name;
    FieldType type;
    int size = 0;
};

// Adds the fields in list order and always passes the size, 0 when none was given.
void adicionaCampos(Query& query, std::initializer_list<DefinicaoDeCampo> fields)
{
    for (const DefinicaoDeCampo& def : fields)
        query.addField(QString::fromLatin1(def.name), def.type, def.size);
}

// Calls addField without a size, so every name in the run gets that type's default.
void adicionaCampos(Query& query, FieldType type, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        query.addField(QString::fromLatin1(name), type);
}

}  // namespace

// The invoice list shows exactly these fields, whatever else "select *" brings along.
void TDM::defineCamposDaNota()
{
    using enum FieldType;
    // Fields must exist before fieldByName can find them, so the read-only flag, display formats
    // and calculated field all come after the additions they refer to.
    Query& q = FDQueryNF;
    adicionaCampos(q, {{"ativo", ftInteger},        {"nfcod", ftInteger},       {"nfempparcod", ftInteger},
                  {"nfparcod", ftInteger},     {"nfnum", ftInteger},       {"nfserie", ftWideString, 4},
                  {"nfdtemi", ftDate},         {"nfdtsai", ftDate},        {"nfopnfcod", ftInteger},
                  {"nfvl", ftFMTBcd},          {"nfvldesc", ftFMTBcd},     {"nfvlfrete", ftFMTBcd},
                  {"nfvlseguro", ftFMTBcd},    {"nfpesoliq", ftFMTBcd},    {"nfpesobruto", ftFMTBcd},
                  {"nfvol", ftFMTBcd},         {"nfpvcod", ftInteger},     {"nfrcaparcod", ftInteger},
                  {"nfcarcod", ftInteger},     {"nftranspcod", ftInteger}, {"nfrefpvcod", ftInteger},
                  {"nfrefnfcod", ftInteger},   {"parcod", ftInteger},      {"pardes", ftWideString, 120},
                  {"nfobs", ftWideString, 254}});
    // Shown in the list but never editable there.
    q.fieldByName(QStringLiteral("nfobs")).setReadOnly(true);

    adicionaCampos(q, ftInteger,
              {"nfcadusuparcod",   "nfaltusuparcod",  "nfplpgcod",        "nftccod",           "nfsupparcod",
               "nfrcaauxparcod",   "nfcarcodorig",    "nfordcar",         "nfveicod",          "nfmotparcod",
               "nfconhecfretecod", "nfpccod",         "nfdevolnum",       "nfmotivdevolnfcod", "nf_num_cupom",
               "nfdevolnfcod",     "nfefetusuparcod", "nfdesagusuparcod", "nfctecod",          "nfservcod",
               "nfsefazusuparcod", "nfpdvcod",        "nfmdfecod",        "nf_conta_id",       "nf_cc_id",
               "nfvendfutnum",     "nfvendfutnfcod",  "nfmuncod"});
    adicionaCampos(q, ftDateTime, {"nfcadhorario", "nfalthorario", "nfefetdt", "nfdesaghorario", "nfsefazhorario"});
    adicionaCampos(q, ftTime, {"nfhrsai"});
    adicionaCampos(q, ftFMTBcd,
              {"nfvlpro", "nfbcicms", "nfvlicms", "nfbcicmsst", "nfvlicmsst", "nfvloutrasdesp", "nfvlipi", "nfvlisento",
               "nfvloutros", "nfnumvol", "nfvlcreddevol", "nfmetrocubico"});
    // Fixed-char fields get their exact width, wide strings their maximum length.
    adicionaCampos(q, {{"nfsta", ftFixedChar, 2},
                  {"nfespecie", ftFixedChar, 4},
                  {"nftipoemissao", ftFixedChar, 1},
                  {"nftipofrete", ftFixedChar, 1},
                  {"nfufsigla", ftFixedChar, 2},
                  {"nfmodelo", ftWideString, 10},
                  {"nfdevolserie", ftWideString, 4},
                  {"nfvendfutserie", ftWideString, 4},
                  {"nfespecievolume", ftWideString, 20},
                  {"nfnumeracaovolume", ftWideString, 20},
                  {"nfsefazsituacao", ftWideString, 20},
                  {"nfarquivoxml", ftWideString, 100},
                  {"nfsefazchave", ftWideString, 50}});
    // Memo fields take no size.
    adicionaCampos(q, ftMemo, {"nfsefazobs", "nfsefazprotocolo", "nfsefazmens"});

    // The earlier orders of this program that already name the invoice; read apart from the list.
    q.addCalculatedField(QStringLiteral("pedido"), ftWideString, 60);
    // Only these three value columns get the two-decimal display; the other decimal fields keep
    // the default.
    for (const char* valor : {"nfvl", "nfvldesc", "nfvlfrete"})
        q.fieldByName(QString::fromLatin1(valor)).setDisplayFormat(QStringLiteral("#,##0.00"));
    // The statement has no order of its own and keeps none: the list is sorted once it is read.
    q.setIndexFieldNames(QStringLiteral("nfdtemi;nfnum;nfserie"));
}

void TDM::defineItensDaNota()
{
    // Thirty-one spaces line each continuation up under the select list; the trailing space on
    // each line keeps the words apart when the lines are joined.
    const QString indent(31, u' ');
    const QStringList lines = {
        QStringLiteral("select nficadusuparcod, nficadhorario, nfialtusuparcod, nfialthorario, nfinfempparcod, "
                       "nfinfparcod, nfinfnum, nfinfcod, "),
        indent + QStringLiteral("nfiprocod, nfiuvecod, nfiuvedes, nfiuveun, nfiuvemult, nfiqtde, nfivltabunit, "
                                "nfivlunit, nfivl, nfivlfrete, nfivldesc, "),
        indent + QStringLiteral("nficustocompra, nficustoreal, nfivlicmsst, nfivlipi, nfiseq, nfibasedebcred, "),
        indent + QStringLiteral("nfiqtdecorte, nfiinfadprod, nfiproref, nfipedcli, nfimetrocubico "),
        indent + QStringLiteral("from nfi "),
        indent + QStringLiteral("where nfinfcod = :0 and nfinfempparcod = :1"),
    };
    // Lines go into the statement in order; :0 takes the invoice code and :1 the company.
    for (const QString& line : lines)
        FDQueryNfi.sql().add(line);

    using enum FieldType;
    // The field list follows the select list column for column and in the same order, with the
    // same names.
    adicionaCampos(FDQueryNfi, {{"nficadusuparcod", ftInteger},
                           {"nficadhorario", ftDateTime},
                           {"nfialtusuparcod", ftInteger},
                           {"nfialthorario", ftDateTime},
                           {"nfinfempparcod", ftInteger},
                           {"nfinfparcod", ftInteger},
                           {"nfinfnum", ftInteger},
                           {"nfinfcod", ftInteger},
                           {"nfiprocod", ftInteger},
                           {"nfiuvecod", ftInteger},
                           {"nfiuvedes", ftWideString, 60},
                           {"nfiuveun", ftWideString, 10},
                           {"nfiuvemult", ftFMTBcd},
                           {"nfiqtde", ftFMTBcd},
                           {"nfivltabunit", ftFMTBcd},
                           {"nfivlunit", ftFMTBcd},
                           {"nfivl", ftFMTBcd},
                           {"nfivlfrete", ftFMTBcd},
                           {"nfivldesc", ftFMTBcd},
                           {"nficustocompra", ftFMTBcd},
                           {"nficustoreal", ftFMTBcd},
                           {"nfivlicmsst", ftFMTBcd},
                           {"nfivlipi", ftFMTBcd},
                           {"nfiseq", ftInteger},
                           {"nfibasedebcred", ftFMTBcd},
                           {"nfiqtdecorte", ftFMTBcd},
                           {"nfiinfadprod", ftFixedChar, 254},
                           {"nfiproref", ftFixedChar, 10},
                           {"nfipedcli", ftInteger},
                           {"nfimetrocubico", ftFMTBcd}});
}
