/*
 * Answers each registry query with false and leaves the type and data outputs as the caller set
 * them.
 */
#include <platform/unix/UnixRegistry.h>

bool UnixRegistry::queryValue(quint32 root, const QString& key, const QString& valueName, int maxBytes,
                              quint32* type, QByteArray* data)
{
    Q_UNUSED(root);
    Q_UNUSED(key);
    Q_UNUSED(valueName);
    Q_UNUSED(maxBytes);
    Q_UNUSED(type);
    Q_UNUSED(data);
    return false;
}
