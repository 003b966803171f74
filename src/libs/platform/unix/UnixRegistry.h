#pragma once

#include <platform/Registry.h>

// Linux has no system registry: every lookup fails.
class UnixRegistry : public Registry
{
public:
    bool queryValue(quint32 root, const QString& key, const QString& valueName, int maxBytes, quint32* type,
                    QByteArray* data) override;
};
