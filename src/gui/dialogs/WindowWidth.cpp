/*
 * Derives a window width from its caption and installs one application-wide event filter that
 * widens each window to that width when it is shown.
 */
#include "gui/dialogs/WindowWidth.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace {

class CaptionWidthFilter final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only top-level windows are widened; returning false lets every event still reach its
        // object.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow())
                widen(widget);
        }
        return false;
    }

private:
    static void widen(QWidget *window)
    {
        const int width = WindowWidth::forCaption(window->windowTitle());
        // A window already that wide is left alone; otherwise the maximum is raised first, so it
        // never lies below the new minimum.
        if (window->minimumWidth() >= width)
            return;
        window->setMaximumWidth(std::max(window->maximumWidth(), width));
        window->setMinimumWidth(width);
    }
};

} // namespace

namespace WindowWidth {

int forCaption(const QString &caption)
{
    // E.g. a caption 180 pixels wide in the application font gives 300.
    return QFontMetrics(QApplication::font()).horizontalAdvance(caption) + kTitleBarRoom;
}

void keepCaptionsWhole()
{
    static CaptionWidthFilter *filter = nullptr;
    // Installs the filter once; later calls return at once.
    if (filter != nullptr)
        return;
    filter = new CaptionWidthFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace WindowWidth
