#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The small modal text prompt: a caption, a prompt line, one text box, "确定" and "取消".
class Tfrm_Sd_Inputbox final : public QDialog
{
    Q_OBJECT

public:
    // An empty caption or prompt takes the default "请输入:" / "请输入：".
    Tfrm_Sd_Inputbox(const QString &caption, const QString &prompt, const QString &initial, QWidget *parent = nullptr);

    QString text() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_prompt;
    QLineEdit *m_edit;
};
