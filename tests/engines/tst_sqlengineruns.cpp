// The SQL engine's runs: who owns the model, events first, connection failures, the place of a
// syntax error, the demo's connection strings, the session's settings, temporary tables, long
// names and cancelled runs.
#include "../common/SampleConnections.h"
#include "../common/WorkedExample.h"
#include "DemoConnection.h"
#include "SqlEngineFixture.h"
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
using namespace SqlEngineTest;
namespace Example = DiduzaTest::WorkedExample;

class tst_SqlEngineRuns : public SqlEngineFixture {
    Q_OBJECT
private slots:
    void callerOwnsModel();
    void eventsTakePrecedence();
    void connectionFailures();
    void syntaxErrorsShowTheirPlace_data();
    void syntaxErrorsShowTheirPlace();
    void demoConnectionStrings_data();
    void demoConnectionStrings();
    void runReadsStringsAsTheSession();
    void runReadsTheListedTables_data();
    void runReadsTheListedTables();
    void sqliteTemporaryTablesHideNothing();
    void postgresTemporaryTablesHideNothing();
    void longNamesPlacedTwice();
    void cancelsLeaveNoConnectionBehind();
};

void tst_SqlEngineRuns::callerOwnsModel()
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

void tst_SqlEngineRuns::eventsTakePrecedence()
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

void tst_SqlEngineRuns::connectionFailures()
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

void tst_SqlEngineRuns::syntaxErrorsShowTheirPlace_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("postgresql") << "postgresql";
    QTest::newRow("mariadb") << "mariadb";
}

// A statement run in the background that the database refuses names the place it points at:
// PostgreSQL with its caret line, MariaDB with the text from there on. (SQLite refuses it
// before it starts.)
void tst_SqlEngineRuns::syntaxErrorsShowTheirPlace()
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

void tst_SqlEngineRuns::demoConnectionStrings_data()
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
void tst_SqlEngineRuns::demoConnectionStrings()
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

// PostgreSQL: a session that reads strings as standard SQL, of a user whose sessions read
// backslash escapes by default. The run's fresh session reads the text as the engine's
// connection does.
void tst_SqlEngineRuns::runReadsStringsAsTheSession()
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

void tst_SqlEngineRuns::runReadsTheListedTables_data()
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
void tst_SqlEngineRuns::runReadsTheListedTables()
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

// A temporary table of the connection that bears a listed table's name would answer in its
// place, in ExecSQL only (the run's clone sees none): such a statement is refused, names the
// table and runs nothing; statements on other tables run.
void tst_SqlEngineRuns::sqliteTemporaryTablesHideNothing()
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
void tst_SqlEngineRuns::postgresTemporaryTablesHideNothing()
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
void tst_SqlEngineRuns::longNamesPlacedTwice()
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
void tst_SqlEngineRuns::cancelsLeaveNoConnectionBehind()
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

QTEST_MAIN(tst_SqlEngineRuns)
#include "tst_sqlengineruns.moc"
