/*
 * Keeps one process-wide opener, created on first use as one that hands the path to the desktop as
 * a local file URL; install swaps in another and returns the old one.
 */
#include "documents/DocumentOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class DesktopDocumentOpener final : public DocumentOpener
{
public:
    bool open(const QString &path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

std::unique_ptr<DocumentOpener> &current()
{
    static std::unique_ptr<DocumentOpener> opener = std::make_unique<DesktopDocumentOpener>();
    return opener;
}

} // namespace

DocumentOpener &DocumentOpener::instance()
{
    return *current();
}

std::unique_ptr<DocumentOpener> DocumentOpener::install(std::unique_ptr<DocumentOpener> opener)
{
    std::swap(current(), opener);
    return opener;
}
