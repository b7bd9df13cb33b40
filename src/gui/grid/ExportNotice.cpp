/*
 * Ends an export with one box: information naming the file, or an error giving the open problem,
 * both offering to open the folder; if opening the folder fails, a second error box follows.
 */
#include "gui/grid/ExportNotice.h"

#include "documents/WrittenDocument.h"
#include "common/DialogService.h"
#include "gui/dialogs/ExportFile.h"

namespace ExportNotice {

void show(const QString &path, const QString &openProblem)
{
    const bool opened = openProblem.isEmpty();
    const int answer =
        DialogService::instance().showMessageBox(opened ? WrittenDocument::exportedText(path) : openProblem,
                                                 opened ? DialogService::KindInformation : DialogService::KindError,
                                                 DialogService::Ok | DialogService::OpenFolder);
    // Only the open-folder button goes on; OK, or closing the box, ends here.
    if (answer != DialogService::OpenFolder)
        return;
    const QString folderProblem = WrittenDocument::openFolder(path);
    if (!folderProblem.isEmpty())
        ExportFile::showFailure(folderProblem);
}

} // namespace ExportNotice
