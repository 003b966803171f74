#pragma once

#include <platform/Registry.h>

#include <QList>
#include <QMap>
#include <QPair>

// A registry holding only the values a test puts in; every query is recorded.
class FakeRegistry : public Registry
{
public:
    struct Value
    {
        quint32 type = TextValue;
        QByteArray data;
    };

    void setValue(quint32 root, const QString& key, const QString& valueName, quint32 type,
                  const QByteArray& data)
    {
        m_values.insert(name(root, key, valueName), Value{type, data});
    }
    // A text value as the registry usually stores it, with its terminating NUL.
    void setText(const QString& key, const QString& valueName, const QByteArray& text)
    {
        setValue(LocalMachine, key, valueName, TextValue, text + '\0');
    }

    bool queryValue(quint32 root, const QString& key, const QString& valueName, int maxBytes, quint32* type,
                    QByteArray* data) override
    {
        queried.append({key, valueName});
        const auto it = m_values.constFind(name(root, key, valueName));
        if (it == m_values.constEnd() || it->data.size() > maxBytes) {
            return false;
        }
        *type = it->type;
        *data = it->data;
        return true;
    }

    QList<QPair<QString, QString>> queried; // (key, value name) in order

private:
    static QString name(quint32 root, const QString& key, const QString& valueName)
    {
        return QString::number(root) + QLatin1Char('|') + key.toLower() + QLatin1Char('|') +
               valueName.toLower();
    }
    QMap<QString, Value> m_values;
};
