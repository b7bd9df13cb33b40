#pragma once

#include <QDialog>

// The about box: title, year, version and the maker's web address as a link. A click anywhere but
// on the link closes it.
class TfrmAbout final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
