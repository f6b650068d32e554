#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Stand-in programs for the outside commands, in a folder of their own that
// leads PATH while the object lives. Each stand-in records its arguments.
class StandIns {
  public:
    // keepSystemPath false leaves the stand-ins' folder alone on PATH, so
    // that any other program counts as missing.
    explicit StandIns(bool keepSystemPath = true);
    ~StandIns();
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    QString Folder() const { return folder_.path(); }
    // Writes a program that records its arguments and then runs the shell
    // lines in body.
    void Add(const QString& name, const QString& body = QString());
    void Remove(const QString& name);
    // The argument lists of every run of the program, in order.
    QList<QStringList> Runs(const QString& name) const;

  private:
    QTemporaryDir folder_;
    QByteArray savedPath_;
    bool hadPath_;
};
