#pragma once

#include <QScrollArea>

class LedTextEdit;
class QCheckBox;
class QComboBox;

// The page "信息编辑" shows: the editing area enlarged by a whole-number zoom, scrolled so that the
// caret stays in view both ways. The zoom is the largest that fits until the operator picks one in
// the zoom box or with Ctrl and the mouse wheel.
class EditorCanvas final : public QScrollArea
{
    Q_OBJECT

public:
    explicit EditorCanvas(LedTextEdit *edit, QWidget *parent = nullptr);

    // The zoom box and the dot grid box, for the window to place.
    QComboBox *zoomBox() const { return m_zoomBox; }
    QCheckBox *gridBox() const { return m_gridBox; }

    // Shows a program area of this size at 1:1.
    void showPage(const QSize &size);
    // The zoom the operator picks; it stays when the window is resized.
    void chooseZoom(int zoom);
    // The largest zoom at which the whole page fits the visible part of the canvas.
    int fittingZoom() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyZoom(int zoom);
    void keepCaretInView();

    LedTextEdit *m_edit;
    QComboBox *m_zoomBox;
    QCheckBox *m_gridBox;
    bool m_zoomChosen = false;
};
