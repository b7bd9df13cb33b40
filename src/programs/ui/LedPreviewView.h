#pragma once

#include <QImage>
#include <QWidget>

// Shows a screen as the display lights it: one round dot per LED in the frame's colour, unlit dots
// faint, on black, enlarged by an integer zoom.
class LedPreviewView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 8;
    static constexpr int kDefaultZoom = 4;
    static constexpr QRgb kUnlit = qRgb(40, 40, 40);

    explicit LedPreviewView(QWidget *parent = nullptr);

    // A null frame shows nothing.
    void setFrame(const QImage &frame);
    const QImage &frame() const { return m_frame; }
    // Kept within kMinZoom..kMaxZoom.
    void setZoom(int zoom);
    int zoom() const { return m_zoom; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_frame;
    int m_zoom = kDefaultZoom;
};
