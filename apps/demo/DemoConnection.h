#pragma once

// The database the demo shows: a SQLite file, or a server named by a connection string
// ("postgresql://user:password@host:port/database?option=value", "mysql://..." or
// "mariadb://..."; user, password, port and options may be left out).

#include <QString>

struct DemoConnectionSpec {
    QString Driver; // QSQLITE, QPSQL or QMYSQL
    QString Host;
    int Port = -1;
    QString DatabaseName; // the file for SQLite
    QString User;
    QString Password;
    QString Options; // Qt's connect options, "name=value;name=value"
    QString Title; // what the window title shows: the file's name, or the string without password
    QString Error; // why Spec names no database; empty when it names one
};

// What Spec names.
DemoConnectionSpec ParseDemoDatabase(const QString &Spec);

// Opens what Spec names as the default connection; false with Error set when it cannot.
bool OpenDemoDatabase(const DemoConnectionSpec &Spec, QString &Error);
