#pragma once

#include <QPlainTextEdit>

// The multi-line box of a project's description. The record keeps line
// breaks as CR LF; the box hands back exactly the text it was given while
// the user has not changed it, and CR LF breaks once they have.
class DescriptionBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit DescriptionBox(QWidget* parent = nullptr);

    void setDescription(const QString& text);
    QString description() const;

private:
    QString m_loaded;
    QString m_shown;
};
