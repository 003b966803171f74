#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Help files the tests read, written into their temporary folder. A fixture
// that cannot be written ends the run: no test on it would mean anything.
class FixtureFile
{
public:
    // Returns the file's full path.
    static QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write the fixture %s", qPrintable(path));
        }
        return path;
    }
};
