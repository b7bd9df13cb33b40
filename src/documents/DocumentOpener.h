#pragma once

#include <QString>

#include <memory>

// Opens a written document (a spreadsheet) with the desktop's default application. Replaceable,
// so that tests record what would be opened instead of launching a program.
class DocumentOpener
{
public:
    virtual ~DocumentOpener() = default;

    // False when no application could be started; callers treat that as nothing to show.
    virtual bool open(const QString &path) = 0;

    static DocumentOpener &instance();
    // Replaces the opener; returns the previous one.
    static std::unique_ptr<DocumentOpener> install(std::unique_ptr<DocumentOpener> opener);
};
