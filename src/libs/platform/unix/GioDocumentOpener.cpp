#include <platform/unix/GioDocumentOpener.h>

#include <QFile>

#include <gio/gio.h>

namespace {

// Owns one GObject reference.
template <typename T> class GRef
{
public:
    explicit GRef(T* object = nullptr) : m_object(object) {}
    ~GRef()
    {
        if (m_object) {
            g_object_unref(m_object);
        }
    }
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;

    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object;
};

// Owns one GError; the out-parameter GIO fills.
class GErrorHolder
{
public:
    GErrorHolder() = default;
    ~GErrorHolder()
    {
        if (m_error) {
            g_error_free(m_error);
        }
    }
    GErrorHolder(const GErrorHolder&) = delete;
    GErrorHolder& operator=(const GErrorHolder&) = delete;

    GError** out() { return &m_error; }
    bool matches(gint code) const { return m_error && g_error_matches(m_error, G_IO_ERROR, code); }

private:
    GError* m_error = nullptr;
};

bool isExistingFolder(GFile* file)
{
    return file && g_file_query_file_type(file, G_FILE_QUERY_INFO_NONE, nullptr) == G_FILE_TYPE_DIRECTORY;
}

} // namespace

DocumentOpener::Result GioDocumentOpener::openDocument(const QString& path)
{
    // Cut at a NUL character, the path would name another file.
    if (path.contains(QChar(u'\0'))) {
        return Result::Failed;
    }
    const QByteArray nativePath = QFile::encodeName(path);
    const GRef<GFile> file(g_file_new_for_path(nativePath.constData()));

    GErrorHolder queryError;
    const GRef<GFileInfo> info(g_file_query_info(
        file.get(), G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
        G_FILE_QUERY_INFO_NONE, nullptr, queryError.out()));
    if (!info) {
        // A missing document in its folder is "file not found"; a missing
        // folder is a failure of its own, as with the classic shell.
        const GRef<GFile> parent(g_file_get_parent(file.get()));
        if (queryError.matches(G_IO_ERROR_NOT_FOUND) && isExistingFolder(parent.get())) {
            return Result::FileNotFound;
        }
        return Result::Failed;
    }
    if (g_file_info_get_file_type(info.get()) != G_FILE_TYPE_REGULAR) {
        return Result::FileNotFound;
    }

    const char* contentType = g_file_info_get_content_type(info.get());
    if (!contentType) {
        return Result::NoAssociation;
    }
    const GRef<GAppInfo> application(g_app_info_get_default_for_type(contentType, FALSE));
    if (!application) {
        return Result::NoAssociation;
    }

    // The file goes to the application as an argument of its own command
    // line; GIO starts it without a shell and does not wait for it.
    GList files = {};
    files.data = file.get();
    GErrorHolder launchError;
    if (!g_app_info_launch(application.get(), &files, nullptr, launchError.out())) {
        return launchError.matches(G_IO_ERROR_NOT_SUPPORTED) ? Result::NoAssociation : Result::Failed;
    }
    return Result::Started;
}
