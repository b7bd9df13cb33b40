#pragma once

#include <QWidget>

// Suspends a grid's screen updates for a scope and resumes them on leaving it, also on an error.
class GridUpdatesSuspended final
{
public:
    explicit GridUpdatesSuspended(QWidget *widget)
        : m_widget(widget)
        , m_wasEnabled(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~GridUpdatesSuspended() { m_widget->setUpdatesEnabled(m_wasEnabled); }
    GridUpdatesSuspended(const GridUpdatesSuspended &) = delete;
    GridUpdatesSuspended &operator=(const GridUpdatesSuspended &) = delete;

private:
    QWidget *m_widget;
    bool m_wasEnabled;
};
