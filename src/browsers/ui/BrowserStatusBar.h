#pragma once

#include <QStatusBar>

class QLabel;
class QProgressBar;

// The status bar of the browser windows: "系统提示:", a message panel, and a third panel that
// hosts a progress bar while a long operation runs.
class BrowserStatusBar final : public QStatusBar
{
    Q_OBJECT

public:
    explicit BrowserStatusBar(const QString &name, QWidget *parent = nullptr);

    void setMessage(const QString &text);
    QString message() const;

    void showProgress(int maximum);
    void advanceProgress();
    void hideProgress();
    bool progressShown() const;
    int progressValue() const;

private:
    QLabel *m_message;
    QWidget *m_third;
    QProgressBar *m_progress;
};
