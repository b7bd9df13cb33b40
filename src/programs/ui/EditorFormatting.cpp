/*
 * Keeps the toolbar's font, size, bold, italic, underline and alignment controls in step with the
 * caret, and turns each formatting command into a style change. Each command puts the wanted value
 * in m_pending and calls applyTextStyle or applyParagraphStyle with a conversion code; the
 * converted style is registered in m_textStyles or m_paragraphStyles and the registered copy is
 * applied to the selection, or to the caret's format when nothing is selected. m_updatingToolbar
 * is raised while the toolbar is set from the caret, so that the boxes' handlers do not apply that
 * value back. Event filters on the font and size boxes apply their text on focus loss and on
 * Return.
 */
#include "programs/ui/EditorFormatting.h"

#include "common/DialogService.h"
#include "common/FontMapping.h"
#include "programs/ui/ParagraphStyleConversion.h"
#include "programs/ui/SelectionFormatter.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <optional>

namespace {

// A whole number typed by the operator, or nothing.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are allowed: " 12 " gives 12, while "12px" or an empty box gives nothing.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

EditorFormatting::EditorFormatting(const EditorControls &controls, QObject *parent)
    : QObject(parent)
    , m_c(controls)
    , m_textStyles(TextStyleConversion::normalText())
    , m_paragraphStyles(QTextBlockFormat())
{
    m_c.cmbFont->installEventFilter(this);
    m_c.cmbFontSize->installEventFilter(this);
    // Keys typed into the editable size box reach its line edit, so Return is caught there as
    // well.
    m_c.cmbFontSize->lineEdit()->installEventFilter(this);
    connect(m_c.cmbFont, &QComboBox::activated, this, &EditorFormatting::fontBoxChosen);
    connect(m_c.cmbFontSize, &QComboBox::activated, this, &EditorFormatting::sizeBoxChosen);
    connect(m_c.REdit, &QTextEdit::currentCharFormatChanged, this, &EditorFormatting::refreshToolbarFromStyle);
    connect(m_c.REdit, &QTextEdit::cursorPositionChanged, this, &EditorFormatting::refreshAlignment);
    connect(m_c.REdit, &LedTextEdit::clicked, this, [this] {
        // The flag keeps the font box's handlers from applying the design font while the box is
        // reset on a click.
        m_updatingToolbar = true;
        m_c.cmbFont->setCurrentIndex(m_designFontIndex);
        m_updatingToolbar = false;
    });
}

void EditorFormatting::setBold(bool down)
{
    m_pending.bold = down;
    applyTextStyle(TextStyleConversion::Bold);
}

void EditorFormatting::setItalic(bool down)
{
    m_pending.italic = down;
    applyTextStyle(TextStyleConversion::Italic);
}

void EditorFormatting::setUnderline(bool down)
{
    m_pending.underline = down;
    applyTextStyle(TextStyleConversion::Underline);
}

void EditorFormatting::setTextColour(const QColor &colour)
{
    m_pending.textColour = colour;
    applyTextStyle(TextStyleConversion::TextColour);
}

void EditorFormatting::backgroundButtonClick()
{
    const int answer = DialogService::instance().messageBox(
        QStringLiteral("文字背景色"),
        QStringLiteral("使选中的文字背景透明？\r(是 - 透明; 否 - 选择颜色; 取消 - 不作任何操作)"),
        DialogService::Icon::Question, DialogService::Yes | DialogService::No | DialogService::Cancel,
        DialogService::Cancel);
    // Yes stores an invalid colour for the background conversion, No asks for a colour first, and
    // Cancel or any other answer changes nothing.
    if (answer == DialogService::Yes) {
        m_pending.backColour = QColor();
        applyTextStyle(TextStyleConversion::BackColour);
    } else if (answer == DialogService::No) {
        const QBrush current = m_c.REdit->currentCharFormat().background();
        // The chooser starts from the current background, or from white when the format has no
        // background brush.
        const QColor initial = current.style() == Qt::NoBrush ? QColor(Qt::white) : current.color();
        const QColor chosen = DialogService::instance().chooseColor(initial);
        // An invalid colour from the chooser ends the command with no change.
        if (!chosen.isValid())
            return;
        m_pending.backColour = chosen;
        applyTextStyle(TextStyleConversion::BackColour);
    }
}

void EditorFormatting::align(int alignment)
{
    applyParagraphStyle(ParagraphStyleConversion::Alignment, alignment);
}

void EditorFormatting::indentMore()
{
    applyParagraphStyle(ParagraphStyleConversion::IndentMore);
}

void EditorFormatting::indentLess()
{
    applyParagraphStyle(ParagraphStyleConversion::IndentLess);
}

void EditorFormatting::setMarginFromBox(LedTextEdit::Margin margin)
{
    const std::optional<int> pixels = wholeNumber(m_c.edt_leftmar->text());
    // When the text is not a whole number, an error is shown and the margin stays as it was.
    if (!pixels) {
        DialogService::instance().messageBox(QStringLiteral("错误"),
                                             QStringLiteral("'%1' 不是有效的整数值").arg(m_c.edt_leftmar->text()),
                                             DialogService::Icon::Critical, DialogService::Ok);
        return;
    }
    m_c.REdit->setPageMargin(margin, *pixels);
    // Repaints the page so the new margin shows at once.
    m_c.REdit->viewport()->update();
}

void EditorFormatting::selectDesignFont()
{
    // findText gives -1 when the design family is not in the box, which leaves the box blank.
    m_designFontIndex = m_c.cmbFont->findText(QString::fromUtf8(FontMapping::kDesignFamily));
    m_c.cmbFont->setCurrentIndex(m_designFontIndex);
}

void EditorFormatting::forgetStyles()
{
    m_textStyles.keepOnly({});
    m_paragraphStyles.keepOnly({});
    refreshToolbarFromStyle();
}

void EditorFormatting::applyTextStyle(int code)
{
    // The original style is registered first, then converted by the code with the pending values;
    // the converted style is registered and the stored copy returned, so equal styles are applied
    // as one entry.
    const auto convert = [this, code](const QTextCharFormat &style) {
        m_textStyles.use(style);
        return m_textStyles.style(m_textStyles.use(TextStyleConversion::converted(style, code, m_pending)));
    };
    const QTextCursor cursor = m_c.REdit->textCursor();
    // Only a change to a selection tags an undo step; without a selection only the caret's format
    // for the next typing changes.
    if (cursor.hasSelection()) {
        m_c.REdit->history().setNextKind(UndoHistory::Kind::TextStyleChange);
        SelectionFormatter::convertText(cursor, convert);
    } else {
        m_c.REdit->setCurrentCharFormat(convert(m_c.REdit->currentCharFormat()));
    }
}

void EditorFormatting::applyParagraphStyle(int code, int alignment)
{
    // Paragraph changes are always tagged as a paragraph change, with or without a selection, and
    // the alignment buttons are refreshed afterwards.
    m_c.REdit->history().setNextKind(UndoHistory::Kind::ParagraphChange);
    SelectionFormatter::convertParagraphs(
        m_c.REdit->textCursor(), [this, code, alignment](const QTextBlockFormat &style) {
            m_paragraphStyles.use(style);
            return m_paragraphStyles.style(
                m_paragraphStyles.use(ParagraphStyleConversion::converted(style, code, alignment)));
        });
    refreshAlignment();
}

void EditorFormatting::fontBoxChosen()
{
    // Index -1 means no font is shown in the box.
    if (m_c.cmbFont->currentIndex() < 0 || m_updatingToolbar)
        return;
    m_pending.fontName = m_c.cmbFont->currentText();
    applyTextStyle(TextStyleConversion::FontName);
    // Recording the applied font keeps the following focus-out from applying it a second time.
    m_fontAtFocusIn = m_pending.fontName;
    // Focus goes back to the page only while the editor window is shown.
    if (m_c.REdit->window()->isVisible())
        m_c.REdit->setFocus();
}

void EditorFormatting::sizeBoxChosen()
{
    // An empty size box applies nothing.
    if (m_c.cmbFontSize->currentText().isEmpty() || m_updatingToolbar)
        return;
    m_pending.fontSize = TextStyleConversion::fontSizeFromText(m_c.cmbFontSize->currentText());
    applyTextStyle(TextStyleConversion::FontSize);
}

bool EditorFormatting::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_c.cmbFont) {
        if (event->type() == QEvent::FocusIn)
            m_fontAtFocusIn = m_c.cmbFont->currentText();
        // Passing through the box on the way to another control must not pull the focus to the page.
        if (event->type() == QEvent::FocusOut && m_c.cmbFont->currentText() != m_fontAtFocusIn)
            fontBoxChosen();
    }
    // Any loss of focus applies the size typed in the box, even when it is unchanged.
    if (event->type() == QEvent::FocusOut && watched == m_c.cmbFontSize)
        sizeBoxChosen();
    if (event->type() == QEvent::KeyPress && (watched == m_c.cmbFontSize || watched == m_c.cmbFontSize->lineEdit())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sizeBoxChosen();
            // Consuming Return keeps the editable box from handling it as well, for example by
            // adding the typed size as an item.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void EditorFormatting::refreshToolbarFromStyle()
{
    const QTextCharFormat style = m_c.REdit->currentCharFormat();
    m_updatingToolbar = true;
    const QStringList families = style.fontFamilies().toStringList();
    // Only the first family is shown; a family the box does not list gives -1 and a blank box.
    m_c.cmbFont->setCurrentIndex(families.isEmpty() ? -1 : m_c.cmbFont->findText(families.first()));
    const qreal size = style.fontPointSize();
    // A size of 0 means none is set and shows 9; other sizes are rounded, so 10.6 shows as 11.
    m_c.cmbFontSize->setEditText(QString::number(size > 0 ? qRound(size) : 9));
    // Any weight from bold upwards checks the button.
    m_c.TBtBold->setChecked(style.fontWeight() >= QFont::Bold);
    m_c.TBtItalic->setChecked(style.fontItalic());
    m_c.TBtUnderline->setChecked(style.fontUnderline());
    // The pending values follow the buttons, so the next toggle starts from the caret's style.
    m_pending.bold = m_c.TBtBold->isChecked();
    m_pending.italic = m_c.TBtItalic->isChecked();
    m_pending.underline = m_c.TBtUnderline->isChecked();
    m_updatingToolbar = false;
}

void EditorFormatting::refreshAlignment()
{
    const int alignment = ParagraphStyleConversion::alignmentOf(m_c.REdit->textCursor().blockFormat());
    // Only the action whose data matches is checked; no action is unchecked here.
    for (QAction *action : m_c.alignments->actions())
        if (action->data().toInt() == alignment)
            action->setChecked(true);
}
