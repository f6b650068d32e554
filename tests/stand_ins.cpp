/*
 * Puts a temporary folder of generated shell scripts at the head of PATH for the object's
 * lifetime. Each script appends its arguments to a log beside it, then runs its body, and Runs
 * parses that log back into argument lists. The destructor restores PATH as it was, unsetting it
 * if it was unset at construction.
 */
#include "tests/stand_ins.h"

#include <QFile>
#include <cstdlib>

StandIns::StandIns(bool keepSystemPath)
    : savedPath_(qgetenv("PATH")), hadPath_(qEnvironmentVariableIsSet("PATH")) {
    const QByteArray folder = folder_.path().toLocal8Bit();
    const QByteArray path = keepSystemPath ? folder + ":" + savedPath_ : folder;
    ::setenv("PATH", path.constData(), 1);
}

StandIns::~StandIns() {
    if (hadPath_) {
        ::setenv("PATH", savedPath_.constData(), 1);
    } else {
        ::unsetenv("PATH");
    }
}

void StandIns::Add(const QString& name, const QString& body) {
    QFile script(folder_.filePath(name));
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QString log = folder_.filePath(name + ".runs");
    // One run per line: each argument, bracketed, so that blanks inside an
    // argument show.
    script.write(QString("#!/bin/sh\n"
                         "line=''\n"
                         "for a in \"$@\"; do line=\"$line[$a]\"; done\n"
                         "printf '%s\\n' \"$line\" >> '%1'\n"
                         "%2\n")
                     .arg(log, body)
                     .toUtf8());
    script.close();
    // The script must be executable for a PATH lookup to run it.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

void StandIns::Remove(const QString& name) { QFile::remove(folder_.filePath(name)); }

QList<QStringList> StandIns::Runs(const QString& name) const {
    QList<QStringList> runs;
    QFile log(folder_.filePath(name + ".runs"));
    if (!log.open(QIODevice::ReadOnly)) return runs;
    // Each non-empty line is one run, and each argument sits between [ and ], so an empty argument
    // shows as [].
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        QString rest = QString::fromUtf8(line);
        QStringList arguments;
        while (rest.startsWith('[')) {
            const qsizetype end = rest.indexOf(']');
            arguments << rest.mid(1, end - 1);
            rest = rest.mid(end + 1);
        }
        runs << arguments;
    }
    return runs;
}
