/*
 * Stands in for the help service, keeping each request's file and context in call order.
 */
#pragma once

#include <platform/HelpService.h>

#include <QList>
#include <QPair>

class RecordingHelpService : public HelpService
{
public:
    void showHelp(const QString& helpFile, int context) override { requests.append({helpFile, context}); }

    QList<QPair<QString, int>> requests;
};
