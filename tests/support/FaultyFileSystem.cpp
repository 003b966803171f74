#include "FaultyFileSystem.h"

#include <platform/FileHandle.h>

namespace {

class FaultyHandle : public FileHandle
{
public:
    FaultyHandle(std::unique_ptr<FileHandle> inner, bool failWrite, bool failSync, bool failClose)
        : m_inner(std::move(inner)), m_failWrite(failWrite), m_failSync(failSync), m_failClose(failClose)
    {}
    QByteArray readAll(bool* ok) override { return m_inner->readAll(ok); }
    bool write(QByteArrayView data) override
    {
        if (m_failWrite) {
            // A full disk: part of the data may have reached the file.
            m_inner->write(data.first(data.size() / 2));
            return false;
        }
        return m_inner->write(data);
    }
    bool sync() override { return !m_failSync && m_inner->sync(); }
    bool close() override
    {
        const bool ok = m_inner->close();
        return ok && !m_failClose;
    }

private:
    std::unique_ptr<FileHandle> m_inner;
    bool m_failWrite;
    bool m_failSync;
    bool m_failClose;
};

} // namespace

bool FaultyFileSystem::fails(Op op, const QString& path) const
{
    for (const Fault& fault : m_faults) {
        if (fault.op == op && path.endsWith(fault.suffix)) {
            return true;
        }
    }
    return false;
}

bool FaultyFileSystem::isWritableFolder(const QString& path)
{
    return !fails(Op::WritableFolder, path) && UnixFileSystem::isWritableFolder(path);
}

bool FaultyFileSystem::makeDirectory(const QString& path)
{
    return !fails(Op::MakeDirectory, path) && UnixFileSystem::makeDirectory(path);
}

bool FaultyFileSystem::removeDirectory(const QString& path)
{
    return !fails(Op::RemoveDirectory, path) && UnixFileSystem::removeDirectory(path);
}

bool FaultyFileSystem::removeFile(const QString& path)
{
    removedFiles.append(path);
    return !fails(Op::RemoveFile, path) && UnixFileSystem::removeFile(path);
}

bool FaultyFileSystem::copyFile(const QString& from, const QString& to)
{
    copiedTo.append(to);
    return !fails(Op::CopyFile, from) && !fails(Op::CopyFile, to) && UnixFileSystem::copyFile(from, to);
}

bool FaultyFileSystem::replaceFile(const QString& from, const QString& to)
{
    return !fails(Op::ReplaceFile, to) && UnixFileSystem::replaceFile(from, to);
}

std::unique_ptr<FileHandle> FaultyFileSystem::open(const QString& path, OpenMode mode)
{
    const bool writing = mode == OpenMode::Write || mode == OpenMode::WriteExclusive;
    if (fails(Op::Open, path) || (writing && fails(Op::OpenWrite, path))) {
        return nullptr;
    }
    std::unique_ptr<FileHandle> inner = UnixFileSystem::open(path, mode);
    if (!inner) {
        return nullptr;
    }
    return std::make_unique<FaultyHandle>(std::move(inner), fails(Op::Write, path), fails(Op::Sync, path),
                                          fails(Op::Close, path));
}

UnixFileSystem::LockResult FaultyFileSystem::tryLock(int fd, bool exclusive, const QString& path)
{
    if (fails(Op::LockUnsupported, path)) {
        return LockResult::Unsupported;
    }
    if (fails(Op::LockBusy, path)) {
        return LockResult::Busy;
    }
    return UnixFileSystem::tryLock(fd, exclusive, path);
}
