/*
 * Handles the editor's document files and pictures through DialogService: choosing a document
 * file, loading it into the edit's document, saving that document under a chosen file name, and
 * inserting a picture at the caret. load keeps the report of unreadable parts for droppedParts
 * until forgetDroppedParts clears it, and after every load it resets the edit's undo history.
 * insertPicture tags the next undo step as an insert before changing the document.
 */
#include "programs/ui/EditorFiles.h"

#include "common/DialogService.h"
#include "common/Notices.h"
#include "programs/PictureDocument.h"
#include "programs/ProgramDocumentFile.h"
#include "programs/ui/LedTextEdit.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

const QString kDocumentFilter = QStringLiteral("VUVAredida Format Files(*.rvf)");

} // namespace

EditorFiles::EditorFiles(LedTextEdit *edit)
    : m_edit(edit)
{
}

QString EditorFiles::pictureFilter()
{
    QStringList patterns;
    // One pattern for each format QImageReader reports, joined by spaces: "png" becomes "*.png".
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Graphics(%1);;All(*.*)").arg(patterns.join(QLatin1Char(' ')));
}

QString EditorFiles::chooseDocument() const
{
    const QString path = DialogService::instance().openFileName(QStringLiteral("打开文档"), kDocumentFilter);
    // A cancelled dialog gives an empty path, which does not exist, so the result is empty.
    return QFileInfo::exists(path) ? path : QString();
}

void EditorFiles::load(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    // The top margin is read before the load and put back when the read fails.
    const int top = m_edit->pageMargin(LedTextEdit::Margin::Top);
    const ProgramDocumentFile::LoadReport report = ProgramDocumentFile::read(path, *m_edit->document());
    if (!report.ok) {
        m_edit->setPageMargin(LedTextEdit::Margin::Top, top);
        DialogService::instance().messageBox(QStringLiteral("错误"), report.error, DialogService::Icon::Critical,
                                             DialogService::Ok);
    }
    // Taken whether or not the read succeeded; an empty report clears the note left by an earlier
    // load.
    m_droppedParts = report.skippedMessage();
    if (!m_droppedParts.isEmpty())
        ShowHintBox(m_droppedParts, DialogService::Icon::Warning);
    // The reset happens after every load, failed or not, so undo cannot step back past the load.
    m_edit->history().reset();
}

void EditorFiles::saveDocumentAs() const
{
    QString path = DialogService::instance().saveFileName(QStringLiteral("另存文档"), kDocumentFilter, QString());
    if (path.isEmpty())
        return;
    // The extension is added only when the name has none; a name with any other extension is saved
    // as typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".rvf");
        // The save dialog asked about the name without the extension only.
        if (QFileInfo::exists(path)
            && DialogService::instance().showMessageBox(QStringLiteral("文件 %1 已存在，是否替换？").arg(path),
                                                        DialogService::KindConfirm,
                                                        DialogService::Yes | DialogService::No)
                != DialogService::Yes)
            return;
    }
    if (!ProgramDocumentFile::write(*m_edit->document(), path))
        DialogService::instance().messageBox(QString(), QStringLiteral("文档另存失败！"), DialogService::Icon::Critical,
                                             DialogService::Ok);
}

void EditorFiles::insertPicture() const
{
    const QString path = DialogService::instance().openFileName(QStringLiteral("插入图片"), pictureFilter());
    if (path.isEmpty())
        return;
    const QImage picture(path);
    if (picture.isNull()) {
        DialogService::instance().messageBox(QStringLiteral("错误"), QStringLiteral("不能打开图片文件： ") + path,
                                             DialogService::Icon::Critical, DialogService::Ok);
        return;
    }
    // Set before the insert so that the undo step the insert makes is of the insert kind.
    m_edit->history().setNextKind(UndoHistory::Kind::Insert);
    QTextCursor cursor = m_edit->textCursor();
    PictureDocument::insertPicture(cursor, picture);
}
