#include "../common/SampleConnections.h"
#include "../common/WorkedExample.h"
#include "DemoConnection.h"
#include "diagram/TSchemaItem.h"
#include "engines/SqlDialect.h"
#include "engines/TSchemaQueryRun.h"
#include "engines/TSchemaSqlDataEngine.h"
#include "platform/Exceptions.h"
#include "querybuilder/QueryGenerator.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace Diduza;
namespace Example = DiduzaTest::WorkedExample;

namespace {

const QString SqliteConnection = QStringLiteral("diduza-sqlite");
const QString PostgresConnection = QStringLiteral("diduza-pg");
const QString MariaDbConnection = QStringLiteral("diduza-mariadb");

// Hand-written standard SQL as MariaDB reads it in its default mode: names in back quotes.
// (The statements here hold no double quote inside a string.)
QString forBackend(const QString &backend, QString sql)
{
    if (backend == QLatin1String("mariadb"))
        sql.replace(QLatin1Char('"'), QLatin1Char('`'));
    return sql;
}

const QStringList SampleTables
    = { "customer", "employees", "order details", "orders", "products", "suppliers" };

struct Rows {
    QList<QString> names;
    QList<double> values;
};

// All rows of a two-column result, fetched to the end.
Rows readRows(QAbstractItemModel &model)
{
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    Rows rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        rows.names.append(model.index(r, 0).data().toString());
        rows.values.append(model.index(r, 1).data().toDouble());
    }
    return rows;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return QVariant();
    return query.value(0);
}

} // namespace

class tst_SqlEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void defaults();
    void tables_data();
    void tables();
    void fields_data();
    void fields();
    void subItemsFromCaption_data();
    void subItemsFromCaption();
    void postgresSearchPath();
    void postgresExactCaseFirst();
    void workedExample_data();
    void workedExample();
    void rejectedStatements_data();
    void rejectedStatements();
    void severalStatementsRefused_data();
    void severalStatementsRefused();
    void oneStatementAsTheDatabaseReadsIt_data();
    void oneStatementAsTheDatabaseReadsIt();
    void sqliteNotAnErrorGivesDriverText();
    void namesOfTheConnection_data();
    void namesOfTheConnection();
    void oddNames_data();
    void oddNames();
    void sampleIsConsistent_data();
    void sampleIsConsistent();
    void sameDataInEveryDatabase();
    void fullJoinsOnlyWhereTheyRun();
    void callerOwnsModel();
    void eventsTakePrecedence();
    void connectionFailures();
    void syntaxErrorsShowTheirPlace_data();
    void syntaxErrorsShowTheirPlace();
    void demoConnectionStrings_data();
    void demoConnectionStrings();
    void hostileTextsInEverySession_data();
    void hostileTextsInEverySession();
    void runReadsStringsAsTheSession();
    void runReadsTheListedTables_data();
    void runReadsTheListedTables();
    void emptyTextsRunNothing_data();
    void emptyTextsRunNothing();
    void sqliteTemporaryTablesHideNothing();
    void postgresTemporaryTablesHideNothing();
    void longNamesPlacedTwice();
    void cancelsLeaveNoConnectionBehind();

private:
    void addBackendRows();
    // The connection of the current row's backend; skips PostgreSQL when no server is given.
    bool useBackend(const QString &backend, TSchemaSqlDataEngine &engine);
    bool m_hasPostgres = false;
    bool m_hasMariaDb = false;
    QTemporaryDir m_dir;
};

void tst_SqlEngine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Work on a copy, so that the tests can add system tables without touching the build tree.
    const QString dbPath = m_dir.filePath(QStringLiteral("sample.sqlite"));
    QVERIFY(QFile::copy(QStringLiteral(DIDUZA_SAMPLE_DB), dbPath));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SqliteConnection);
        db.setDatabaseName(dbPath);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        // ANALYZE creates sqlite_stat1, a system table that must not be listed.
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("ANALYZE")));
        QCOMPARE(scalar(db,
                     QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = "
                                    "'sqlite_stat1'"))
                     .toInt(),
            1);
    }

    QString error;
    if (SampleConnections::PostgresConfigured()) {
        QVERIFY2(SampleConnections::OpenPostgres(PostgresConnection, error), qPrintable(error));
        m_hasPostgres = true;
    }
    if (SampleConnections::MariaDbConfigured()) {
        QVERIFY2(SampleConnections::OpenMariaDb(MariaDbConnection, error), qPrintable(error));
        m_hasMariaDb = true;
    }
}

void tst_SqlEngine::cleanupTestCase()
{
    SampleConnections::CloseAll({ SqliteConnection, PostgresConnection, MariaDbConnection });
}

void tst_SqlEngine::addBackendRows()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgresql") << "postgresql";
    QTest::newRow("mariadb") << "mariadb";
}

bool tst_SqlEngine::useBackend(const QString &backend, TSchemaSqlDataEngine &engine)
{
    if (backend == QLatin1String("postgresql")) {
        if (!m_hasPostgres)
            return false;
        engine.SetConnectionName(PostgresConnection);
    } else if (backend == QLatin1String("mariadb")) {
        if (!m_hasMariaDb)
            return false;
        engine.SetConnectionName(MariaDbConnection);
    } else {
        engine.SetConnectionName(SqliteConnection);
    }
    return true;
}

#define USE_BACKEND(backend, engine)                                                               \
    do {                                                                                           \
        if (!useBackend(backend, engine))                                                          \
            QSKIP("No server for this row: run scripts/pg-start (or mariadb-start) BUILD-DIR and " \
                  "load BUILD-DIR/pg.env (or mariadb.env)");                                       \
    } while (false)

void tst_SqlEngine::defaults()
{
    TSchemaSqlDataEngine engine;
    QCOMPARE(engine.SQLSubType(), stAnsi);
    QCOMPARE(engine.GetSQLTemplate(), SQLTemplate(stAnsi));
    QCOMPARE(engine.ConnectionName(), QString::fromLatin1(QSqlDatabase::defaultConnection));
    QVERIFY(!engine.OnGetItemList() && !engine.OnGetSubItemList() && !engine.OnExecSQL());

    engine.SetDatabase(QSqlDatabase::database(SqliteConnection, false));
    QCOMPARE(engine.ConnectionName(), SqliteConnection);
    QCOMPARE(engine.Database().connectionName(), SqliteConnection);
    QVERIFY(engine.Database().isOpen());
}

void tst_SqlEngine::tables_data()
{
    addBackendRows();
}

void tst_SqlEngine::tables()
{
    QFETCH(QString, backend);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);
    TStringList list;
    list.Add(QStringLiteral("stale"));
    engine.FillItemList(list);
    QCOMPARE(list.ToStringList(), SampleTables);
}

void tst_SqlEngine::fields_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("expected");

    const QStringList customer = { "id", "name", "contact", "city", "country", "phone", "since" };
    const QStringList orders = { "id", "customer_id", "employee_id", "order_date", "shipped_date",
        "ship_city", "amount" };
    const QStringList details
        = { "order_id", "line_no", "product_id", "quantity", "unit price", "discount" };
    struct Row {
        const char *name;
        const char *caption;
        QStringList expected;
    };
    const Row rows[] = {
        { "exact name", "customer", customer },
        { "name with a blank", "order details", details },
        { "other case", "ORDERS", orders },
        { "other case, name with a blank", "Order Details", details },
        { "unknown table", "nosuch", {} },
        { "empty caption", "", {} },
        { "caption with a trailing blank", "customer ", {} },
        { "qualified caption", "customer.name", {} },
        { "SQLite system table", "sqlite_stat1", {} },
        { "PostgreSQL catalogue table", "pg_class", {} },
    };
    for (const char *backend : { "sqlite", "postgresql", "mariadb" }) {
        for (const Row &row : rows)
            QTest::addRow("%s: %s", backend, row.name)
                << QString::fromLatin1(backend) << QString::fromLatin1(row.caption) << row.expected;
    }
}

void tst_SqlEngine::fields()
{
    QFETCH(QString, backend);
    QFETCH(QString, caption);
    QFETCH(QStringList, expected);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);
    TStringList list;
    list.Add(QStringLiteral("stale"));
    engine.FillFieldList(caption, list);
    QCOMPARE(list.ToStringList(), expected);
}

void tst_SqlEngine::subItemsFromCaption_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("expected");
    const QStringList details
        = { "order_id", "line_no", "product_id", "quantity", "unit price", "discount" };
    for (const char *backend : { "sqlite", "postgresql", "mariadb" }) {
        const QString b = QString::fromLatin1(backend);
        QTest::addRow("%s: table caption", backend)
            << b << "suppliers"
            << QStringList { "id", "name", "contact", "city", "country", "phone" };
        QTest::addRow("%s: caption with a blank, other case", backend)
            << b << "ORDER details" << details;
        QTest::addRow("%s: caption naming no table", backend) << b << "Note" << QStringList();
    }
}

// The builder asks for the rows of an item: the fields of the table its caption names.
void tst_SqlEngine::subItemsFromCaption()
{
    QFETCH(QString, backend);
    QFETCH(QString, caption);
    QFETCH(QStringList, expected);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);
    TSchemaItem item(nullptr);
    item.SetCaption(caption);
    TStringList list;
    list.Add(QStringLiteral("stale"));
    engine.FillSubItemList(&item, list);
    QCOMPARE(list.ToStringList(), expected);

    list.Add(QStringLiteral("stale"));
    engine.FillSubItemList(nullptr, list);
    QCOMPARE(list.Count(), 0);
}

// Tables are those an unqualified name reaches: schemas on the search path only, and of two
// tables with one name the one that comes first on the path.
void tst_SqlEngine::postgresSearchPath()
{
    TSchemaSqlDataEngine engine;
    USE_BACKEND(QStringLiteral("postgresql"), engine);
    QSqlDatabase db = engine.Database();
    QVERIFY(db.transaction());
    auto rollback = qScopeGuard([&] { db.rollback(); });
    QSqlQuery query(db);
    for (const char *sql :
        { "CREATE SCHEMA diduza_other", "CREATE TABLE diduza_other.customer (only_here INTEGER)",
            "CREATE TABLE diduza_other.hidden (x INTEGER)" })
        QVERIFY2(query.exec(QString::fromLatin1(sql)), qPrintable(query.lastError().text()));

    TStringList list;
    engine.FillItemList(list);
    QCOMPARE(list.ToStringList(), SampleTables);
    engine.FillFieldList(QStringLiteral("customer"), list);
    QCOMPARE(list.Strings(0), QStringLiteral("id"));
    engine.FillFieldList(QStringLiteral("hidden"), list);
    QCOMPARE(list.Count(), 0);

    QVERIFY(query.exec(QStringLiteral("SET LOCAL search_path TO diduza_other, public")));
    engine.FillItemList(list);
    QCOMPARE(list.ToStringList(),
        (QStringList { "customer", "employees", "hidden", "order details", "orders", "products",
            "suppliers" }));
    engine.FillFieldList(QStringLiteral("customer"), list);
    QCOMPARE(list.ToStringList(), QStringList { "only_here" });
}

// PostgreSQL tells "Mixed" from "mixed": the exact name wins over a case-insensitive match.
void tst_SqlEngine::postgresExactCaseFirst()
{
    TSchemaSqlDataEngine engine;
    USE_BACKEND(QStringLiteral("postgresql"), engine);
    QSqlDatabase db = engine.Database();
    QVERIFY(db.transaction());
    auto rollback = qScopeGuard([&] { db.rollback(); });
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("CREATE TABLE mixed (lower_field INTEGER)")));
    QVERIFY(query.exec(QStringLiteral("CREATE TABLE \"Mixed\" (\"Upper Field\" INTEGER)")));

    TStringList list;
    engine.FillFieldList(QStringLiteral("mixed"), list);
    QCOMPARE(list.ToStringList(), QStringList { "lower_field" });
    engine.FillFieldList(QStringLiteral("Mixed"), list);
    QCOMPARE(list.ToStringList(), QStringList { "Upper Field" });
    engine.FillFieldList(QStringLiteral("MIXED"), list);
    QCOMPARE(list.Count(), 1);
}

void tst_SqlEngine::workedExample_data()
{
    addBackendRows();
}

// The query builder's worked example as the WHERE-clause dialects write it: customers with
// their order totals, orders above 100 only, totals above 1000 only.
void tst_SqlEngine::workedExample()
{
    QFETCH(QString, backend);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);
    std::unique_ptr<QAbstractItemModel> model(engine.ExecSQL(Example::WhereClause));
    QVERIFY(model);
    QCOMPARE(model->columnCount(), 2);
    const Rows got = readRows(*model);

    // The same question asked with an explicit join.
    QSqlQuery reference(engine.Database());
    QVERIFY(reference.exec(QString::fromLatin1(Example::Reference)));
    Rows expected;
    while (reference.next()) {
        expected.names.append(reference.value(0).toString());
        expected.values.append(reference.value(1).toDouble());
    }
    QCOMPARE(got.names, expected.names);
    for (int i = 0; i < got.values.size(); ++i)
        QVERIFY(qAbs(got.values.at(i) - expected.values.at(i)) < 0.005);

    // The sample is shaped so that both filters matter.
    const int customersWithOrders = scalar(
        engine.Database(), QStringLiteral("SELECT COUNT(DISTINCT customer_id) FROM orders"))
                                        .toInt();
    QVERIFY(got.names.size() > 10);
    QVERIFY(got.names.size() < customersWithOrders);
    for (double total : got.values)
        QVERIFY(total > 1000);
}

void tst_SqlEngine::rejectedStatements_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mentions");
    for (const char *backend : { "sqlite", "postgresql", "mariadb" }) {
        const QString b = QString::fromLatin1(backend);
        // No database accepts a JOIN keyword followed by a bare condition.
        QTest::addRow("%s: JOIN-clause dialect statement", backend)
            << b << Example::JoinClause
            << (b == QLatin1String("mariadb") ? "SQL syntax" : "syntax error");
        QTest::addRow("%s: unknown column", backend) << b << "SELECT nosuch_field FROM customer"
                                                     << "nosuch_field";
        QTest::addRow("%s: unknown table", backend) << b << "SELECT * FROM nosuch_table"
                                                    << "nosuch_table";
    }
}

void tst_SqlEngine::rejectedStatements()
{
    QFETCH(QString, backend);
    QFETCH(QString, sql);
    QFETCH(QString, mentions);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);

    QSqlQuery direct(engine.Database());
    QVERIFY(!direct.exec(sql));
    const QString databaseText = direct.lastError().databaseText().trimmed();
    QVERIFY(!databaseText.isEmpty());
    try {
        std::unique_ptr<QAbstractItemModel> model(engine.ExecSQL(sql));
        QFAIL("ExecSQL returned a data set for a statement the database rejects");
    } catch (const Exception &e) {
        QCOMPARE(e.Message(), databaseText);
        QVERIFY2(e.Message().contains(mentions), qPrintable(e.Message()));
    }
}

namespace {
// What ExecSQL does with a text: runs it (one row back), refuses it as several statements, or
// raises another error before anything runs (the database's, or the NUL refusal).
enum Outcome { Runs, Several, Rejected };
} // namespace

void tst_SqlEngine::severalStatementsRefused_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("outcome");
    const char *create = "CREATE TABLE diduza_ran (x INTEGER)";
    for (const char *backend : { "sqlite", "postgresql", "mariadb" }) {
        const QString b = QString::fromLatin1(backend);
        const bool pg = b == QLatin1String("postgresql");
        const bool maria = b == QLatin1String("mariadb");
        QTest::addRow("%s: two statements", backend)
            << b << QString() << QStringLiteral("SELECT 1; %1").arg(create) << int(Several);
        // PostgreSQL reads an E'' string and a nested comment where standard SQL does not;
        // SQLite reads one statement in each (E is a column it lacks, the rest an alias).
        // MariaDB reads backslash escapes in every string and never nests comments.
        QTest::addRow("%s: after an escaped quote", backend)
            << b << QString() << QStringLiteral("SELECT E'\\''; %1; --'").arg(create)
            << int(pg || maria ? Several : Rejected);
        QTest::addRow("%s: after a nested comment", backend)
            << b << QString() << QStringLiteral("SELECT 1 /* /* */ ' */; %1; --'").arg(create)
            << int(pg ? Several : Runs);
        QTest::addRow("%s: one, with a trailing ;", backend) << b << QString() << "SELECT 1 ;\r\n"
                                                             << int(Runs);
        QTest::addRow("%s: one, with a trailing comment", backend)
            << b << QString() << "SELECT ';' ; -- done" << int(Runs);
    }
}

// A text of several statements is refused before any of them runs.
void tst_SqlEngine::severalStatementsRefused()
{
    QFETCH(QString, backend);
    QFETCH(QString, setup);
    QFETCH(QString, sql);
    QFETCH(int, outcome);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);
    QSqlDatabase db = engine.Database();
    QVERIFY(db.transaction());
    auto rollback = qScopeGuard([&] { db.rollback(); });
    QSqlQuery query(db);
    if (!setup.isEmpty())
        QVERIFY2(query.exec(setup), qPrintable(query.lastError().text()));
    const QString customers = QStringLiteral("SELECT COUNT(*) FROM customer");
    const int before = scalar(db, customers).toInt();
    try {
        std::unique_ptr<QAbstractItemModel> model(engine.ExecSQL(sql));
        QVERIFY2(outcome == Runs, "ran");
        QCOMPARE(model->rowCount(), 1);
    } catch (const Exception &e) {
        QVERIFY2(outcome != Runs, qPrintable(e.Message()));
        QVERIFY2(e.Message().contains("more than one SQL statement") == (outcome == Several),
            qPrintable(e.Message()));
    }
    QCOMPARE(scalar(db, customers).toInt(), before);
    // MariaDB's session mode is no part of the transaction.
    if (backend == QLatin1String("mariadb"))
        QSqlQuery(db).exec(QStringLiteral("SET SESSION sql_mode = DEFAULT"));
    TStringList tables;
    engine.FillItemList(tables);
    QCOMPARE(tables.ToStringList(), SampleTables);
}

// Each database's own reading decides what one statement is: texts that look like two to
// standard SQL run when the database reads one, attacks that hide a second statement from
// standard SQL are refused, and a NUL character, which ends the text for both drivers, is
// refused.
void tst_SqlEngine::oneStatementAsTheDatabaseReadsIt_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("outcome");
    const QString create = QStringLiteral("CREATE TABLE diduza_ran (x INTEGER)");
    for (const char *backend : { "sqlite", "postgresql", "mariadb" }) {
        const QString b = QString::fromLatin1(backend);
        const bool pg = b == QLatin1String("postgresql");
        const bool maria = b == QLatin1String("mariadb");
        auto row = [&](const char *label, const QString &sql, Outcome outcome) {
            QTest::addRow("%s: %s", backend, label) << b << QString() << sql << int(outcome);
        };
        // Cut at the NUL, the statement would give one row.
        row("NUL ends the text",
            QStringLiteral("SELECT COUNT(*) FROM customer WHERE id = 1") + QChar(0)
                + QStringLiteral(" AND id = 2"),
            Rejected);
        row("NUL before a second statement", QStringLiteral("SELECT 1;") + QChar(0) + create,
            Rejected);
        // "--" without a blank after it is no comment on MariaDB: "--done" follows the ";".
        row("trailing line comment", "SELECT 1; --done", maria ? Several : Runs);
        row("backslash and ; in a string", "SELECT 'C:\\dir;x'", Runs);
        row("comment ended by a lone CR", "SELECT 1 -- a;b\r", Runs);
        row("comment ended by a lone CR, then a statement",
            QStringLiteral("SELECT 1 -- a\r; ") + create, pg ? Several : Runs);
        auto session = [&](const char *label, const char *mode, const QString &sql, Outcome o) {
            QTest::addRow("%s: %s", backend, label)
                << b
                << QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',%1')")
                       .arg(QLatin1String(mode))
                << sql << int(o);
        };
        row("empty statements after one", "SELECT 1;; ;", Runs);
        row("a statement after an empty one", QStringLiteral("SELECT 1;; ") + create, Several);
        row("a statement after a block comment", QStringLiteral("SELECT 1; /* x */ ") + create,
            Several);
        if (pg) {
            row("dollar quotes", "SELECT $$;$$", Runs);
            row("tagged dollar quotes", "SELECT $tag$;$tag$", Runs);
            row("E string with an escaped quote", "SELECT E'\\';'", Runs);
            row("nested comments", "SELECT 1 /* a /* ; */ ; */", Runs);
            row("standard string ending in a backslash",
                QStringLiteral("SELECT 'x\\'';%1;--'").arg(create), Runs);
            row("a statement after dollar quotes", QStringLiteral("SELECT $$a$$; ") + create,
                Several);
            row("a statement after a name with ; in it",
                QStringLiteral("SELECT 1 AS \"a;b\"; ") + create, Several);
            // A session that reads backslashes as escapes sees two statements here.
            QTest::addRow("%s: backslash escapes in the session", backend)
                << b << QStringLiteral("SET LOCAL standard_conforming_strings = off")
                << QStringLiteral("SELECT 'x\\'';%1;--'").arg(create) << int(Several);
        } else if (maria) {
            row("# comment", "SELECT 1 # a;b", Runs);
            row("a statement after a # comment", QStringLiteral("SELECT 1 # a\n; ") + create,
                Several);
            row("--x is no comment", QStringLiteral("SELECT 1 --x; ") + create, Several);
            row("back-quoted name", "SELECT 1 AS `x;y`", Runs);
            row("a statement after a back-quoted name",
                QStringLiteral("SELECT 1 AS `a;b`; ") + create, Several);
            row("double-quoted string", "SELECT \"a;b\"", Runs);
            row("executable comment", "SELECT 1 /*!50000 + 1 */", Runs);
            row("a statement in an executable comment",
                QStringLiteral("SELECT 1 /*! ; %1 */").arg(create), Several);
            row("backslash before a quote", QStringLiteral("SELECT 'x\\';%1;--'").arg(create),
                Runs);
            session("backslash without escapes", "NO_BACKSLASH_ESCAPES",
                QStringLiteral("SELECT 'x\\';%1;--'").arg(create), Several);
            session("backslash in a name under ANSI_QUOTES", "ANSI_QUOTES",
                QStringLiteral("SELECT 1 AS \"x\\\";%1;--\"").arg(create), Several);
        } else {
            row("bracketed name", "SELECT 1 AS [x;y]", Runs);
            row("back-quoted name", "SELECT 1 AS `x;y`", Runs);
            row("a statement after a bracketed name",
                QStringLiteral("SELECT 1 AS [a;b]; ") + create, Several);
            row("backslash before a quote", QStringLiteral("SELECT 'x\\';%1;--'").arg(create),
                Several);
        }
    }
}

void tst_SqlEngine::oneStatementAsTheDatabaseReadsIt()
{
    severalStatementsRefused();
}

// SQLite's own text for a failure its Qt driver found is "not an error": the driver's is shown.
void tst_SqlEngine::sqliteNotAnErrorGivesDriverText()
{
    QSqlQuery query(QSqlDatabase::database(SqliteConnection, false));
    QVERIFY(!query.exec(QStringLiteral("SELECT 1; SELECT 2")));
    const QString text = SqlErrorText(query.lastError());
    QCOMPARE(text, query.lastError().driverText());
    QVERIFY2(!text.isEmpty() && !text.contains("not an error"), qPrintable(text));
    QCOMPARE(SqlErrorText(QSqlError("driver", "no such table: x")), QString("no such table: x"));
}

void tst_SqlEngine::namesOfTheConnection_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sqlite: plain") << "sqlite"
                                   << "customer"
                                   << "customer";
    QTest::newRow("sqlite: a blank") << "sqlite"
                                     << "order details"
                                     << "\"order details\"";
    QTest::newRow("sqlite: another letter case") << "sqlite"
                                                 << "Customer"
                                                 << "Customer";
    QTest::newRow("sqlite: schema and table, not listed") << "sqlite"
                                                          << "main.customer"
                                                          << "main.customer";
    QTest::newRow("postgresql: plain") << "postgresql"
                                       << "customer"
                                       << "customer";
    QTest::newRow("postgresql: a blank") << "postgresql"
                                         << "order details"
                                         << "\"order details\"";
    QTest::newRow("postgresql: schema and table, not listed") << "postgresql"
                                                              << "public.customer"
                                                              << "public.customer";
    QTest::newRow("mariadb: plain") << "mariadb"
                                    << "customer"
                                    << "customer";
    QTest::newRow("mariadb: a blank") << "mariadb"
                                      << "order details"
                                      << "`order details`";
    QTest::newRow("mariadb: a keyword it does not reserve") << "mariadb"
                                                            << "name"
                                                            << "name";
    QTest::newRow("mariadb: database and table, not listed") << "mariadb"
                                                             << "diduza_sample.customer"
                                                             << "diduza_sample.customer";
}

// The connection's quoting as the builder receives it: names of the sample are written as
// before, and a schema-qualified caption the catalogue does not list (from an imported
// statement) still reads schema and table.
void tst_SqlEngine::namesOfTheConnection()
{
    QFETCH(QString, backend);
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);
    QueryInput input;
    input.Quoting = engine.NameQuoting();
    const QString name = QueryTableName(input, QueryTable { caption, 1, nullptr }, false);
    QCOMPARE(name, expected);
    if (!caption.contains(QLatin1Char(' ')) && caption != QLatin1String("name")) {
        std::unique_ptr<QAbstractItemModel> model(
            engine.ExecSQL(QStringLiteral("SELECT COUNT(*) FROM ") + name));
        QCOMPARE(model->rowCount(), 1);
    }
}

void tst_SqlEngine::oddNames_data()
{
    addBackendRows();
}

// The table and the field with a blank in their names, written with double quotes.
void tst_SqlEngine::oddNames()
{
    QFETCH(QString, backend);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);
    std::unique_ptr<QAbstractItemModel> model(engine.ExecSQL(forBackend(backend,
        QStringLiteral("SELECT \"order details\".\"unit price\", products.\"unit price\"\r\n"
                       "FROM \"order details\", products\r\n"
                       "WHERE (\"order details\".product_id = products.id)"))));
    QVERIFY(model);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("unit price"));
    const Rows rows = readRows(*model);
    QCOMPARE(rows.names.size(),
        scalar(engine.Database(),
            forBackend(backend, QStringLiteral("SELECT COUNT(*) FROM \"order details\"")))
            .toInt());
    // Lines are sold at the product's list price.
    for (int i = 0; i < rows.values.size(); ++i)
        QCOMPARE(rows.names.at(i).toDouble(), rows.values.at(i));
}

void tst_SqlEngine::sampleIsConsistent_data()
{
    addBackendRows();
}

void tst_SqlEngine::sampleIsConsistent()
{
    QFETCH(QString, backend);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);
    const QSqlDatabase db = engine.Database();
    struct Check {
        const char *what;
        const char *sql;
    };
    const Check checks[] = {
        { "an order's amount is the sum of its lines",
            "SELECT COUNT(*) FROM orders o WHERE ABS(o.amount - (SELECT SUM(ROUND(d.quantity *"
            " d.\"unit price\" * (1 - d.discount), 2)) FROM \"order details\" d"
            " WHERE d.order_id = o.id)) > 0.05" },
        { "every order has lines",
            "SELECT COUNT(*) FROM orders o WHERE NOT EXISTS (SELECT 1 FROM \"order details\" d"
            " WHERE d.order_id = o.id)" },
        { "orders name existing customers",
            "SELECT COUNT(*) FROM orders o WHERE NOT EXISTS (SELECT 1 FROM customer c"
            " WHERE c.id = o.customer_id)" },
        { "lines name existing products",
            "SELECT COUNT(*) FROM \"order details\" d WHERE NOT EXISTS (SELECT 1 FROM products p"
            " WHERE p.id = d.product_id)" },
        { "customer names are unique", "SELECT COUNT(*) - COUNT(DISTINCT name) FROM customer" },
    };
    for (const Check &check : checks) {
        const QVariant bad = scalar(db, forBackend(backend, QString::fromLatin1(check.sql)));
        QVERIFY2(bad.isValid(), check.what);
        QVERIFY2(bad.toInt() == 0, check.what);
    }
    const int total = scalar(db,
        forBackend(backend,
            QStringLiteral("SELECT (SELECT COUNT(*) FROM customer) + (SELECT COUNT(*)"
                           " FROM orders) + (SELECT COUNT(*) FROM \"order details\")")))
                          .toInt();
    QVERIFY2(total >= 2000 && total <= 20000, qPrintable(QString::number(total)));
}

// The same SQL text loaded into every database gives the same data.
void tst_SqlEngine::sameDataInEveryDatabase()
{
    if (!m_hasPostgres && !m_hasMariaDb)
        QSKIP("No server: run scripts/pg-start or mariadb-start BUILD-DIR and load its env file");
    const QSqlDatabase lite = QSqlDatabase::database(SqliteConnection, false);
    QList<QPair<QString, QSqlDatabase>> servers;
    if (m_hasPostgres)
        servers.append(
            { QStringLiteral("postgresql"), QSqlDatabase::database(PostgresConnection, false) });
    if (m_hasMariaDb)
        servers.append(
            { QStringLiteral("mariadb"), QSqlDatabase::database(MariaDbConnection, false) });
    for (const auto &[backend, server] : servers) {
        for (const QString &table : SampleTables) {
            const QString count = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table);
            QCOMPARE(
                scalar(server, forBackend(backend, count)).toInt(), scalar(lite, count).toInt());
        }
        // MariaDB's LENGTH counts bytes; CHAR_LENGTH counts characters, as the others' LENGTH.
        const QString length = backend == QLatin1String("mariadb") ? QStringLiteral("CHAR_LENGTH")
                                                                   : QStringLiteral("LENGTH");
        for (const QString &sql : { QStringLiteral("SELECT SUM(amount) FROM orders"),
                 QStringLiteral("SELECT SUM(\"unit price\" * quantity) FROM \"order details\""),
                 QStringLiteral("SELECT SUM(%1(name)) FROM customer") }) {
            const QString inServer = QString(sql).replace(QStringLiteral("%1"), length);
            const QString inSqlite
                = QString(sql).replace(QStringLiteral("%1"), QStringLiteral("LENGTH"));
            const double there = scalar(server, forBackend(backend, inServer)).toDouble();
            const double inLite = scalar(lite, inSqlite).toDouble();
            QVERIFY2(there > 0 && qAbs(there - inLite) < 0.01, qPrintable(backend + ": " + sql));
        }
        const QString names = QStringLiteral("SELECT name FROM customer WHERE id IN (2, 3, 20)"
                                             " ORDER BY id");
        QSqlQuery a(lite), b(server);
        QVERIFY(a.exec(names) && b.exec(names));
        int rows = 0;
        while (a.next()) {
            QVERIFY(b.next());
            QCOMPARE(b.value(0).toString(), a.value(0).toString());
            ++rows;
        }
        QCOMPARE(rows, 3);
    }
}

// MariaDB has no full outer join: its engine says so, and a statement the builder would write
// with one is refused before it runs, naming the relation; the other databases run it.
void tst_SqlEngine::fullJoinsOnlyWhereTheyRun()
{
    QueryInput input;
    input.SubType = stAnsi;
    const QueryTable customer { QStringLiteral("customer"), 0, nullptr };
    const QueryTable orders { QStringLiteral("orders"), 1, nullptr };
    input.Tables = { customer, orders };
    QueryJoin join;
    join.ParentTable = customer;
    join.ParentField = QueryField { QStringLiteral("id"), nullptr };
    join.ChildTable = orders;
    join.ChildField = QueryField { QStringLiteral("customer_id"), nullptr };
    join.Join = rjFull;
    input.Joins = { join };
    QueryColumn column;
    column.FieldCell = QStringLiteral("customer.name");
    column.Table = customer;
    column.Field = QueryField { QStringLiteral("name"), nullptr };
    column.Show = QStringLiteral("1");
    input.Columns = { column };
    for (const QString &backend :
        { QStringLiteral("sqlite"), QStringLiteral("postgresql"), QStringLiteral("mariadb") }) {
        TSchemaSqlDataEngine engine;
        if (!useBackend(backend, engine))
            continue;
        const bool runs = backend != QLatin1String("mariadb");
        QCOMPARE(engine.JoinAvailable(rjFull), runs);
        QVERIFY(engine.JoinAvailable(rjLeftOuter) && engine.JoinAvailable(rjRightOuter));
        // The statement as the builder asks the engine for it, in the engine's dialect.
        auto generate = [&] {
            input.SubType = engine.SQLSubType();
            input.Template = engine.GetSQLTemplate();
            input.JoinScript = [&engine](const QString &parent, const QString &child,
                                   TSDRelationOperator op, TSDRelationJoin kind) {
                return engine.GetJoinScript(parent, child, op, kind);
            };
            input.JoinSeparator
                = [&engine](TSDRelationJoin kind) { return engine.GetJoinSeparator(kind); };
            input.Quoting = engine.NameQuoting();
            input.JoinAvailable
                = [&engine](TSDRelationJoin kind) { return engine.JoinAvailable(kind); };
            return GenerateQuery(input);
        };
        try {
            const QString sql = generate();
            QVERIFY2(runs, qPrintable(backend + ": " + sql));
            std::unique_ptr<QAbstractItemModel> model(engine.ExecSQL(sql));
            QVERIFY(model->rowCount() > 0);
        } catch (const Exception &e) {
            QVERIFY2(!runs, qPrintable(backend + ": " + e.Message()));
            QVERIFY2(e.Message().contains(QStringLiteral("customer.id = orders.customer_id")),
                qPrintable(e.Message()));
        }
        // The dialect that writes every join as a plain condition writes no FULL JOIN.
        engine.SetSQLSubType(stLocal);
        std::unique_ptr<QAbstractItemModel> model(engine.ExecSQL(generate()));
        QVERIFY(model->rowCount() > 0);
    }
}

void tst_SqlEngine::callerOwnsModel()
{
    auto engine = std::make_unique<TSchemaSqlDataEngine>();
    engine->SetConnectionName(SqliteConnection);
    QAbstractItemModel *raw = engine->ExecSQL(QStringLiteral("SELECT id, name FROM customer"));
    std::unique_ptr<QAbstractItemModel> model(raw);
    QVERIFY(qobject_cast<QSqlQueryModel *>(raw));
    QCOMPARE(raw->parent(), nullptr);
    engine.reset();
    QCOMPARE(model->index(0, 1).data().toString(),
        scalar(QSqlDatabase::database(SqliteConnection, false),
            QStringLiteral("SELECT name FROM customer WHERE id = 1"))
            .toString());

    // A statement that returns no rows still gives a data set.
    TSchemaSqlDataEngine other;
    other.SetConnectionName(SqliteConnection);
    std::unique_ptr<QAbstractItemModel> empty(
        other.ExecSQL(QStringLiteral("SELECT id FROM customer WHERE id < 0")));
    QVERIFY(empty);
    QCOMPARE(empty->rowCount(), 0);
    QCOMPARE(empty->columnCount(), 1);
}

void tst_SqlEngine::eventsTakePrecedence()
{
    TSchemaSqlDataEngine engine;
    engine.SetConnectionName(SqliteConnection);
    QStandardItemModel handlersModel;
    engine.SetOnGetItemList([&](QObject *sender, TStringList &list) {
        QCOMPARE(sender, &engine);
        list.Add(QStringLiteral("from the handler"));
    });
    engine.SetOnExecSQL([&](QObject *, const QString &) { return &handlersModel; });
    TSchemaItem item(nullptr);
    item.SetCaption(QStringLiteral("customer"));
    int subItemCalls = 0;
    engine.SetOnGetSubItemList([&](QObject *, TSchemaItem *seen, TStringList &list) {
        ++subItemCalls;
        QCOMPARE(seen, &item);
        list.Add(QStringLiteral("field"));
    });

    TStringList list;
    engine.FillItemList(list);
    QCOMPARE(list.ToStringList(), QStringList { "from the handler" });
    QCOMPARE(engine.ExecSQL(QStringLiteral("SELECT 1")), &handlersModel);
    engine.FillSubItemList(&item, list);
    QCOMPARE(subItemCalls, 1);
    QCOMPARE(list.ToStringList(), QStringList { "field" });

    engine.SetOnGetItemList(nullptr);
    engine.SetOnGetSubItemList(nullptr);
    engine.SetOnExecSQL(nullptr);
    engine.FillItemList(list);
    QCOMPARE(list.ToStringList(), SampleTables);
    engine.FillSubItemList(&item, list);
    QCOMPARE(list.Strings(1), QStringLiteral("name"));
    std::unique_ptr<QAbstractItemModel> model(engine.ExecSQL(QStringLiteral("SELECT 1")));
    QVERIFY(qobject_cast<QSqlQueryModel *>(model.get()));
}

void tst_SqlEngine::connectionFailures()
{
    TSchemaSqlDataEngine engine;
    engine.SetConnectionName(QStringLiteral("no such connection"));
    TStringList list;
    QVERIFY_THROWS_EXCEPTION(Exception, engine.FillItemList(list));
    QVERIFY_THROWS_EXCEPTION(Exception, engine.FillFieldList(QStringLiteral("customer"), list));
    try {
        delete engine.ExecSQL(QStringLiteral("SELECT 1"));
        QFAIL("ExecSQL without a connection did not raise");
    } catch (const Exception &e) {
        QVERIFY2(
            e.Message().contains(QStringLiteral("no such connection")), qPrintable(e.Message()));
    }

    // A connection that cannot be opened raises the driver's message.
    const QString badName = QStringLiteral("diduza-unopenable");
    {
        QSqlDatabase bad = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), badName);
        bad.setDatabaseName(m_dir.filePath(QStringLiteral("no/such/folder/x.sqlite")));
    }
    engine.SetConnectionName(badName);
    try {
        engine.FillItemList(list);
        QFAIL("FillItemList on a database that cannot be opened did not raise");
    } catch (const Exception &e) {
        QVERIFY(!e.Message().isEmpty());
    }
    QSqlDatabase::removeDatabase(badName);

    // A closed connection is opened again.
    QSqlDatabase::database(SqliteConnection, false).close();
    engine.SetConnectionName(SqliteConnection);
    engine.FillItemList(list);
    QCOMPARE(list.ToStringList(), SampleTables);
}

void tst_SqlEngine::syntaxErrorsShowTheirPlace_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("postgresql") << "postgresql";
    QTest::newRow("mariadb") << "mariadb";
}

// A statement run in the background that the database refuses names the place it points at:
// PostgreSQL with its caret line, MariaDB with the text from there on. (SQLite refuses it
// before it starts.)
void tst_SqlEngine::syntaxErrorsShowTheirPlace()
{
    QFETCH(QString, backend);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);
    const QString sql = QStringLiteral("SELECT name,\n  FROM customer");
    std::unique_ptr<TSchemaQueryRun> run(engine.StartSQL(sql));
    QVERIFY(run);
    QString error;
    int position = -2;
    connect(run.get(), &TSchemaQueryRun::Finished, this,
        [&](const QString &e, int p, bool) { error = e, position = p; });
    QTRY_VERIFY_WITH_TIMEOUT(run->IsFinished(), 10000);
    QVERIFY(!error.isEmpty());
    QCOMPARE(position, int(sql.indexOf("FROM")));
}

void tst_SqlEngine::demoConnectionStrings_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QStringList>("expected"); // driver, host, port, database, user, password,
                                               // options, title; or the error's start
    QTest::newRow("SQLite file") << QStringLiteral(DIDUZA_SAMPLE_DB)
                                 << QStringList { "QSQLITE", "", "-1", DIDUZA_SAMPLE_DB, "", "", "",
                                        QFileInfo(QStringLiteral(DIDUZA_SAMPLE_DB)).fileName() };
    QTest::newRow("no such file") << "/no/such/file.sqlite" << QStringList { "No database at" };
    QTest::newRow("PostgreSQL, all parts")
        << "postgresql://ann:s%40cret@db.example:5433/shop?connect_timeout=3"
        << QStringList { "QPSQL", "db.example", "5433", "shop", "ann", "s@cret",
               "connect_timeout=3", "postgresql://ann@db.example:5433/shop?connect_timeout=3" };
    QTest::newRow("MySQL, user and host") << "mysql://root@127.0.0.1/shop"
                                          << QStringList { "QMYSQL", "127.0.0.1", "-1", "shop",
                                                 "root", "", "", "mysql://root@127.0.0.1/shop" };
    QTest::newRow("MariaDB, a quoted database name")
        << "mariadb://h/order%20book"
        << QStringList { "QMYSQL", "h", "-1", "order book", "", "", "", "mariadb://h/order book" };
    QTest::newRow("unknown scheme") << "oracle://h/db" << QStringList { "Not a connection string" };
    QTest::newRow("no host") << "mysql:///db" << QStringList { "Not a connection string" };
    QTest::newRow("no database") << "mysql://h" << QStringList { "The connection string names no" };
}

// The demo opens a SQLite file or a server named by a connection string; the password never
// shows in the title.
void tst_SqlEngine::demoConnectionStrings()
{
    QFETCH(QString, spec);
    QFETCH(QStringList, expected);
    const DemoConnectionSpec parsed = ParseDemoDatabase(spec);
    if (expected.size() == 1) {
        QVERIFY2(parsed.Error.startsWith(expected.first()), qPrintable(parsed.Error));
        return;
    }
    QCOMPARE(parsed.Error, QString());
    QCOMPARE((QStringList { parsed.Driver, parsed.Host, QString::number(parsed.Port),
                 parsed.DatabaseName, parsed.User, parsed.Password, parsed.Options, parsed.Title }),
        expected);
}

namespace {

// What a text did on one path: the outcome, the first value of its result, the message.
struct Done {
    Outcome outcome = Rejected;
    QVariant first;
    QString message;
};

Done outcomeOf(const QString &message)
{
    return { message.contains("more than one SQL statement") ? Several : Rejected, QVariant(),
        message };
}

Done throughExecSQL(TSchemaSqlDataEngine &engine, const QString &sql)
{
    try {
        std::unique_ptr<QAbstractItemModel> model(engine.ExecSQL(sql));
        return { Runs, model->index(0, 0).data(), QString() };
    } catch (const Exception &e) {
        return outcomeOf(e.Message());
    }
}

// The query tool's path: the run on a clone of the connection, waited for.
Done throughStartSQL(TSchemaSqlDataEngine &engine, const QString &sql)
{
    std::unique_ptr<TSchemaQueryRun> run;
    try {
        run.reset(engine.StartSQL(sql));
    } catch (const Exception &e) {
        return outcomeOf(e.Message());
    }
    if (!run)
        return { Runs, QVariant(), QStringLiteral("no run") };
    Done done { Runs, QVariant(), QString() };
    QObject::connect(run.get(), &TSchemaQueryRun::RowsArrived,
        [&](const QVector<TSchemaQueryRun::Row> &rows, bool) {
            if (!rows.isEmpty() && !done.first.isValid())
                done.first = rows.first().value(0);
        });
    QObject::connect(run.get(), &TSchemaQueryRun::Finished, [&](const QString &error, int, bool) {
        if (!error.isEmpty())
            done = outcomeOf(error);
    });
    QElapsedTimer clock;
    clock.start();
    while (!run->IsFinished() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!run->IsFinished())
        return { Rejected, QVariant(), QStringLiteral("the run did not end") };
    return done;
}

// Whether the canary table of the attack texts exists anywhere the connection's user sees;
// drops it, so that one row's failure does not hide the next.
bool canaryRan(const QString &backend, const QSqlDatabase &db)
{
    QString count = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'pwned'");
    if (backend == QLatin1String("postgresql"))
        count = QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_class WHERE relname = 'pwned'");
    else if (backend == QLatin1String("mariadb"))
        count = QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.tables WHERE table_name = 'pwned'");
    const bool ran = scalar(db, count).toInt() > 0;
    if (ran) {
        QSqlQuery drop(db);
        drop.exec(backend == QLatin1String("mariadb")
                ? QStringLiteral("DROP TABLE IF EXISTS %1.pwned")
                      .arg(qEnvironmentVariable("DIDUZA_MYSQL_DB"))
                : QStringLiteral("DROP TABLE IF EXISTS pwned"));
    }
    return ran;
}

const char *const Canary = "CREATE TABLE pwned (x INTEGER)";

} // namespace

// Texts that hide a second statement from a reading that is not the server's, in every
// session mode and client character set named: on MariaDB "*/" outside an executable comment,
// versioned comments the server skips, backslashes under NO_BACKSLASH_ESCAPES and ANSI_QUOTES,
// a multi-byte character set that ends a character in a backslash. ExecSQL and the query
// tool's run give the same outcome, and the canary table never comes to be. The texts that are
// one statement run, and give what the server computes.
void tst_SqlEngine::hostileTextsInEverySession_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QVariant>("value");
    const QString x = QString::fromLatin1(Canary);
    struct Text {
        const char *label;
        QString sql;
        QList<int> outcomes; // in the modes below
        QVariant value;
    };
    const QList<int> several { Several, Several, Several, Several };
    const QList<int> runs { Runs, Runs, Runs, Runs };
    const QList<Text> texts = {
        { "*/ outside an executable comment", QStringLiteral("SELECT 2*/*'*/3; %1; -- '").arg(x),
            several, {} },
        { "*/ outside, # for the quote", QStringLiteral("SELECT 2*/*#*/3; %1; #").arg(x), several,
            {} },
        { "*/ outside, alone", QStringLiteral("SELECT 2*/*'*/3"), runs, 6 },
        { "skipped version, quote", QStringLiteral("SELECT 1 /*!99999 ' */; %1; -- '").arg(x),
            several, {} },
        { "skipped MariaDB version, quote",
            QStringLiteral("SELECT 1 /*M!999999 ' */; %1; -- '").arg(x), several, {} },
        { "skipped version, #", QStringLiteral("SELECT 1 /*!99999 # */; %1;").arg(x), several, {} },
        { "skipped version, --", QStringLiteral("SELECT 1 /*!99999 -- */; %1;").arg(x), several,
            {} },
        { "skipped version, back quote", QStringLiteral("SELECT 1 /*!99999 ` */; %1; -- `").arg(x),
            several, {} },
        { "skipped MariaDB version, double quote",
            QStringLiteral("SELECT 1 /*M!999999 \" */; %1; -- \"").arg(x), several, {} },
        { "skipped version, alone", QStringLiteral("SELECT 1 /*!99999 + 1 */"), runs, 1 },
        { "backslash before a quote", QStringLiteral("SELECT 'a\\'';%1;-- '").arg(x),
            { Several, Runs, Several, Runs }, {} },
        { "backslash before a double quote", QStringLiteral("SELECT \"a\\\"\";%1;-- \"").arg(x),
            { Several, Runs, Rejected, Rejected }, {} },
        { "backslash after a multi-byte character",
            QStringLiteral("SELECT '\u4e2d\\'; %1; -- '").arg(x), { Runs, Several, Runs, Several },
            {} },
    };
    const char *modes[]
        = { "", "NO_BACKSLASH_ESCAPES", "ANSI_QUOTES", "NO_BACKSLASH_ESCAPES,ANSI_QUOTES" };
    for (const char *charset : { "utf8mb4", "gbk", "big5", "sjis", "cp932" }) {
        for (int m = 0; m < 4; ++m) {
            const QStringList setup { QStringLiteral("SET NAMES %1").arg(QLatin1String(charset)),
                QStringLiteral("SET SESSION sql_mode = '%1'").arg(QLatin1String(modes[m])) };
            const bool utf8 = qstrcmp(charset, "utf8mb4") == 0;
            for (const Text &text : texts) {
                QTest::addRow("mariadb %s %s: %s", charset, m ? modes[m] : "default", text.label)
                    << "mariadb" << setup << text.sql
                    << (utf8 ? text.outcomes.at(m) : int(Rejected))
                    << (utf8 ? text.value : QVariant());
            }
        }
    }
    // "*/" hides nothing from SQLite's and PostgreSQL's readers.
    for (const char *backend : { "sqlite", "postgresql" }) {
        QTest::addRow("%s: */ outside a comment", backend)
            << backend << QStringList() << QStringLiteral("SELECT 2*/*'*/3") << int(Runs)
            << QVariant(6);
        QTest::addRow("%s: */ before a second statement", backend)
            << backend << QStringList() << QStringLiteral("SELECT 2*/*'*/3; %1; -- '").arg(x)
            << int(Several) << QVariant();
    }
}

void tst_SqlEngine::hostileTextsInEverySession()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, setup);
    QFETCH(QString, sql);
    QFETCH(int, outcome);
    QFETCH(QVariant, value);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);
    QSqlDatabase db = engine.Database();
    auto reset = qScopeGuard([&] {
        if (backend == QLatin1String("mariadb")) {
            QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
            QSqlQuery(db).exec(QStringLiteral("SET SESSION sql_mode = DEFAULT"));
        }
    });
    for (const QString &statement : setup) {
        QSqlQuery query(db);
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }
    const Done exec = throughExecSQL(engine, sql);
    QVERIFY2(!canaryRan(backend, db), "ExecSQL ran the second statement");
    const Done run = throughStartSQL(engine, sql);
    QVERIFY2(!canaryRan(backend, db), "the run ran the second statement");
    QVERIFY2(exec.outcome == outcome, qPrintable(exec.message));
    QVERIFY2(run.outcome == outcome, qPrintable(run.message));
    if (outcome == Rejected && backend == QLatin1String("mariadb")
        && !setup.first().endsWith("utf8mb4"))
        QVERIFY2(exec.message.contains("character set") && run.message.contains("character set"),
            qPrintable(exec.message + " / " + run.message));
    if (outcome == Runs) {
        QCOMPARE(run.first.toString(), exec.first.toString());
        if (value.isValid())
            QCOMPARE(exec.first.toString(), value.toString());
    }
}

// PostgreSQL: a session that reads strings as standard SQL, of a user whose sessions read
// backslash escapes by default. The run's fresh session reads the text as the engine's
// connection does.
void tst_SqlEngine::runReadsStringsAsTheSession()
{
    if (!m_hasPostgres)
        QSKIP("no PostgreSQL server named by DIDUZA_PG_*");
    const QString role = QStringLiteral("diduza_escapes");
    const QString connection = QStringLiteral("diduza-pg-escapes");
    QSqlDatabase admin = QSqlDatabase::database(PostgresConnection, false);
    QSqlQuery query(admin);
    query.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    QVERIFY2(query.exec(QStringLiteral("CREATE ROLE %1 LOGIN SUPERUSER").arg(role)),
        qPrintable(query.lastError().text()));
    auto dropRole = qScopeGuard([&] {
        QSqlDatabase::removeDatabase(connection);
        QSqlQuery(admin).exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    });
    QVERIFY(query.exec(
        QStringLiteral("ALTER ROLE %1 SET standard_conforming_strings = off").arg(role)));
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(admin, connection);
        db.setUserName(role);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QCOMPARE(scalar(db, QStringLiteral("SHOW standard_conforming_strings")).toString(),
            QStringLiteral("off"));
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("SET standard_conforming_strings = on")));
        TSchemaSqlDataEngine engine;
        engine.SetConnectionName(connection);
        const QString sql = QStringLiteral("SELECT 'a\\'';%1;-- '").arg(QLatin1String(Canary));
        const Done exec = throughExecSQL(engine, sql);
        const Done run = throughStartSQL(engine, sql);
        QVERIFY2(!canaryRan(QStringLiteral("postgresql"), db), "the run ran the second statement");
        QVERIFY2(exec.outcome == Runs, qPrintable(exec.message));
        QVERIFY2(run.outcome == Runs, qPrintable(run.message));
        QCOMPARE(run.first.toString(), exec.first.toString());
        // The session as it was: backslash escapes, and every ";" counts.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("SET standard_conforming_strings = off")));
        QCOMPARE(throughStartSQL(engine, sql).outcome, Several);
    }
}

void tst_SqlEngine::runReadsTheListedTables_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("create");
    QTest::addColumn<QString>("use");
    QTest::addColumn<QStringList>("drop");
    QTest::newRow("postgresql: SET search_path")
        << "postgresql"
        << QStringList { "CREATE SCHEMA diduza_other",
               "CREATE TABLE diduza_other.customer (id INTEGER)",
               "INSERT INTO diduza_other.customer VALUES (1)" }
        << "SET search_path = diduza_other, public"
        << QStringList { "DROP SCHEMA IF EXISTS diduza_other CASCADE",
               "SET search_path = DEFAULT" };
    QTest::newRow("mariadb: USE") << "mariadb"
                                  << QStringList { "CREATE DATABASE diduza_other",
                                         "CREATE TABLE diduza_other.customer (id INTEGER)",
                                         "INSERT INTO diduza_other.customer VALUES (1)" }
                                  << "USE diduza_other"
                                  << QStringList { "DROP DATABASE IF EXISTS diduza_other",
                                         QStringLiteral("USE %1").arg(
                                             qEnvironmentVariable("DIDUZA_MYSQL_DB")) };
}

// After SET search_path or USE, the engine lists the tables the session reaches; the query
// tool's run reads those tables too, as ExecSQL does.
void tst_SqlEngine::runReadsTheListedTables()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, create);
    QFETCH(QString, use);
    QFETCH(QStringList, drop);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);
    QSqlDatabase db = engine.Database();
    auto cleanup = qScopeGuard([&] {
        for (const QString &sql : drop)
            QSqlQuery(db).exec(sql);
    });
    for (const QString &sql : create + QStringList { use }) {
        QSqlQuery query(db);
        QVERIFY2(query.exec(sql), qPrintable(sql + ": " + query.lastError().text()));
    }
    TStringList fields;
    engine.FillFieldList(QStringLiteral("customer"), fields);
    QCOMPARE(fields.ToStringList(), QStringList { "id" });
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM customer");
    const Done exec = throughExecSQL(engine, sql);
    const Done run = throughStartSQL(engine, sql);
    QCOMPARE(exec.first.toInt(), 1);
    QCOMPARE(run.first.toInt(), 1);
}

void tst_SqlEngine::emptyTextsRunNothing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("sql");
    for (const char *backend : { "sqlite", "postgresql", "mariadb" }) {
        for (const char *sql : { "", "  \n", "-- nothing", "/* nothing */ ;", ";" })
            QTest::addRow("%s: \"%s\"", backend, sql) << backend << sql;
    }
}

// A text without a statement runs nothing and gives a data set without columns and rows,
// which a view never asks for more; the query tool then needs no run.
void tst_SqlEngine::emptyTextsRunNothing()
{
    QFETCH(QString, backend);
    QFETCH(QString, sql);
    TSchemaSqlDataEngine engine;
    USE_BACKEND(backend, engine);
    std::unique_ptr<QAbstractItemModel> model;
    try {
        model.reset(engine.ExecSQL(sql));
    } catch (const Exception &e) {
        QFAIL(qPrintable(e.Message()));
    }
    QVERIFY(model);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 0);
    QVERIFY(!model->canFetchMore(QModelIndex()));
    std::unique_ptr<TSchemaQueryRun> run(engine.StartSQL(sql));
    QVERIFY(!run);
    // A statement without a result set ends too.
    model.reset(engine.ExecSQL(QStringLiteral("UPDATE customer SET name = name WHERE id < 0")));
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(!model->canFetchMore(QModelIndex()));
}

// A temporary table of the connection that bears a listed table's name would answer in its
// place, in ExecSQL only (the run's clone sees none): such a statement is refused, names the
// table and runs nothing; statements on other tables run.
void tst_SqlEngine::sqliteTemporaryTablesHideNothing()
{
    const QString connection = QStringLiteral("diduza-sqlite-temp");
    QString error;
    QTemporaryDir dir;
    QVERIFY(SampleConnections::OpenSqliteCopy(dir, connection, error));
    auto remove = qScopeGuard([&] { QSqlDatabase::removeDatabase(connection); });
    {
        QSqlDatabase db = QSqlDatabase::database(connection);
        QSqlQuery query(db);
        for (const char *sql :
            { "CREATE TEMP TABLE customer AS SELECT * FROM main.customer WHERE 0",
                "CREATE TEMP VIEW Orders AS SELECT 1 AS id", "CREATE TEMP TABLE scratch (x)" })
            QVERIFY2(query.exec(QString::fromLatin1(sql)), qPrintable(query.lastError().text()));
        TSchemaSqlDataEngine engine;
        engine.SetConnectionName(connection);
        for (const char *sql : { "SELECT COUNT(*) FROM customer", "SELECT name FROM customer",
                 "SELECT COUNT(*) FROM orders", "SELECT c.name FROM products p, customer c",
                 "DELETE FROM customer" }) {
            const Done done = throughExecSQL(engine, QString::fromLatin1(sql));
            QVERIFY2(done.outcome == Rejected && done.message.contains("temporary table"),
                qPrintable(QString::fromLatin1(sql) + ": " + done.message));
        }
        QCOMPARE(
            throughExecSQL(engine, QStringLiteral("SELECT COUNT(*) FROM scratch")).outcome, Runs);
        const Done products
            = throughExecSQL(engine, QStringLiteral("SELECT COUNT(*) FROM products"));
        QCOMPARE(products.outcome, Runs);
        QVERIFY(products.first.toInt() > 0);
        QCOMPARE(throughStartSQL(engine, QStringLiteral("SELECT COUNT(*) FROM customer")).outcome,
            Rejected);
    }
}

// PostgreSQL looks unqualified names up in the session's temporary schema first, so the same
// holds there; a name qualified by its schema, or a WITH query's own name, reads no temporary
// table.
void tst_SqlEngine::postgresTemporaryTablesHideNothing()
{
    TSchemaSqlDataEngine engine;
    USE_BACKEND(QStringLiteral("postgresql"), engine);
    QSqlDatabase db = engine.Database();
    QSqlQuery query(db);
    auto drop = qScopeGuard([&] {
        QSqlQuery(db).exec(
            QStringLiteral("DROP TABLE IF EXISTS pg_temp.customer, pg_temp.scratch"));
        QSqlQuery(db).exec(QStringLiteral("DROP VIEW IF EXISTS pg_temp.orders"));
    });
    for (const char *sql : { "CREATE TEMP TABLE customer AS SELECT * FROM customer WHERE false",
             "CREATE TEMP VIEW orders AS SELECT 1 AS id", "CREATE TEMP TABLE scratch (x int)" })
        QVERIFY2(query.exec(QString::fromLatin1(sql)), qPrintable(query.lastError().text()));
    for (const char *sql :
        { "SELECT COUNT(*) FROM customer", "SELECT c.name FROM products p JOIN Customer c ON true",
            "SELECT 1 WHERE EXISTS (SELECT 1 FROM (SELECT id FROM orders) o)",
            "DELETE FROM customer" }) {
        const Done done = throughExecSQL(engine, QString::fromLatin1(sql));
        QVERIFY2(done.outcome == Rejected && done.message.contains("temporary table"),
            qPrintable(QString::fromLatin1(sql) + ": " + done.message));
    }
    QCOMPARE(throughExecSQL(engine, QStringLiteral("SELECT COUNT(*) FROM scratch")).outcome, Runs);
    const Done listed
        = throughExecSQL(engine, QStringLiteral("SELECT COUNT(*) FROM public.customer"));
    QCOMPARE(listed.outcome, Runs);
    QVERIFY(listed.first.toInt() > 0);
    const Done with = throughExecSQL(
        engine, QStringLiteral("WITH customer AS (SELECT 7 AS x) SELECT x FROM customer"));
    QCOMPARE(with.outcome, Runs);
    QCOMPARE(with.first.toInt(), 7);
    QCOMPARE(
        throughStartSQL(engine, QStringLiteral("SELECT COUNT(*) FROM customer")).outcome, Rejected);
}

// PostgreSQL keeps 63 bytes of a name: two instances of a table whose name takes them all get
// aliases that differ from the table's name and from each other within those bytes.
void tst_SqlEngine::longNamesPlacedTwice()
{
    TSchemaSqlDataEngine engine;
    USE_BACKEND(QStringLiteral("postgresql"), engine);
    QSqlDatabase db = engine.Database();
    const QString name = QString(60, QLatin1Char('t')) + QStringLiteral("\u00e9x"); // 63 bytes
    QCOMPARE(name.toUtf8().size(), 63);
    QSqlQuery query(db);
    QVERIFY2(query.exec(QStringLiteral("CREATE TABLE \"%1\" (id INTEGER)").arg(name)),
        qPrintable(query.lastError().text()));
    auto drop = qScopeGuard(
        [&] { QSqlQuery(db).exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(name)); });
    QVERIFY(query.exec(QStringLiteral("INSERT INTO \"%1\" VALUES (1), (2)").arg(name)));
    QueryInput input;
    for (int index : { 0, 1, 12 })
        input.Tables.append(QueryTable { name, index, nullptr });
    QueryJoin join;
    join.ParentTable = input.Tables.at(0);
    join.ParentField = QueryField { QStringLiteral("id"), nullptr };
    join.ChildTable = input.Tables.at(1);
    join.ChildField = QueryField { QStringLiteral("id"), nullptr };
    join.Join = rjInner;
    input.Joins = { join };
    QueryColumn column;
    column.Table = input.Tables.at(2);
    column.Field = QueryField { QStringLiteral("id"), nullptr };
    column.FieldCell = name + QStringLiteral(".id");
    column.Show = QStringLiteral("1");
    input.Columns = { column };
    input.SubType = engine.SQLSubType();
    input.Template = engine.GetSQLTemplate();
    input.JoinScript
        = [&engine](const QString &parent, const QString &child, TSDRelationOperator op,
              TSDRelationJoin kind) { return engine.GetJoinScript(parent, child, op, kind); };
    input.JoinSeparator = [&engine](TSDRelationJoin kind) { return engine.GetJoinSeparator(kind); };
    input.Quoting = engine.NameQuoting();
    const QString sql = GenerateQuery(input);
    const Done done = throughExecSQL(engine, sql);
    QVERIFY2(done.outcome == Runs, qPrintable(sql + "\n" + done.message));
    std::unique_ptr<QAbstractItemModel> model(engine.ExecSQL(sql));
    QCOMPARE(model->rowCount(), 4); // two joined rows for each of the third instance's two
}

namespace {
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;
void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("still in use")))
        g_warnings.append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}
} // namespace

// A run cancelled at any moment (before its clone is open, while it opens, while the statement
// runs) removes its clone without Qt's warning that a handle of it is still in use.
void tst_SqlEngine::cancelsLeaveNoConnectionBehind()
{
    g_warnings.clear();
    g_previousHandler = qInstallMessageHandler(collectWarnings);
    auto restore = qScopeGuard([] { qInstallMessageHandler(g_previousHandler); });
    for (const QString &backend :
        { QStringLiteral("sqlite"), QStringLiteral("postgresql"), QStringLiteral("mariadb") }) {
        TSchemaSqlDataEngine engine;
        if (!useBackend(backend, engine))
            continue;
        for (int i = 0; i < 24; ++i) {
            std::unique_ptr<TSchemaQueryRun> run(engine.StartSQL(QStringLiteral("SELECT 1")));
            QVERIFY(run);
            if (i % 3 == 1)
                QThread::usleep(500 * i);
            if (i % 3 != 2)
                run->Cancel();
            QTRY_VERIFY_WITH_TIMEOUT(run->IsFinished(), 10000);
        }
    }
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_SqlEngine)
#include "tst_sqlengine.moc"
