#pragma once

#include <QGroupBox>

// A frame whose caption names what it shows and changes with it, such as
// the current project's name. QGroupBox repaints itself and every control
// inside on a new title; this frame repaints its caption strip alone. The
// caption is shown as it is ("&" is no mnemonic), and the frame keeps the
// place its design caption gives it, so an empty caption does not move it.
class TitledFrame : public QGroupBox
{
    Q_OBJECT
public:
    TitledFrame(const QString& designCaption, QWidget* parent);

    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }

protected:
    void initStyleOption(QStyleOptionGroupBox* option) const override;

private:
    QString m_caption;
};
