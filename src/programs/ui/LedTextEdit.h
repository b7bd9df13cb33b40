#pragma once

#include "programs/ui/UndoHistory.h"

#include <QSize>
#include <QTextEdit>
#include <QTimer>

#include <functional>

class QMouseEvent;

// The editing area of the program editor: a rich-text edit that names the undo step each key or
// paste makes, leaves undo and redo to the editor's menu, and clears the selection on a right click.
// It shows the page at a whole-number zoom, each page pixel a crisp square of zoom x zoom screen
// pixels; the document and its layout are those of the page at 1:1 whatever the zoom.
class LedTextEdit final : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 6;

    explicit LedTextEdit(QWidget *parent = nullptr);

    UndoHistory &history() { return *m_history; }

    // The page the operator composes on is black, like the display's dark LEDs.
    void setPageBlack();
    enum class Margin { Left, Top, Right, Bottom };
    void setPageMargin(Margin margin, int pixels);
    int pageMargin(Margin margin) const;

    // The program area at 1:1. The document is laid out into its width; the area shows at least the
    // page, and more when the document reaches beyond it.
    void setPageSize(const QSize &size);
    QSize pageSize() const { return m_pageSize; }
    void setZoom(int zoom);
    int zoom() const { return m_zoom; }
    // Lines between the page's pixels, where the zoom leaves room for them.
    void setDotGrid(bool on);
    bool dotGrid() const { return m_dotGrid; }
    // The page pixel under a point of the viewport.
    QPoint pagePoint(const QPointF &viewportPoint) const;
    // The caret as the operator sees it, in this widget's coordinates.
    QRect shownCaret() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void undoRequested();
    void redoRequested();
    void clicked();
    // The shown area changed its size: another zoom, page size or document size.
    void areaResized();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // The area shown at 1:1: the page, widened and lengthened to the document where it reaches further.
    QSize shownArea() const;
    void fitToArea();
    QMouseEvent onPage(const QMouseEvent *event) const;
    // Hands a pointer or drop event to the text edit with its position on the page.
    void passOnPage(QMouseEvent *event, const std::function<void(QMouseEvent *)> &handle);
    template <typename DropEvent, typename Handle> void dropOnPage(DropEvent *event, const Handle &handle);
    void restartCaret();

    UndoHistory *m_history;
    QSize m_pageSize;
    int m_zoom = 1;
    bool m_dotGrid = false;
    QTimer m_caretBlink;
    bool m_caretOn = false;
};
