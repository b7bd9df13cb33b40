/*
 * Builds the about dialog as a column of centred, named labels around the application icon and
 * title.
 */
#include "app/TfrmAbout.h"

#include "app/AppIdentity.h"
#include "gui/icons/AppIcons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *label(const QString &text, const QString &name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于系统"));

    QLabel *picture = label(QString(), QStringLiteral("img_about"), this);
    // The online-display icon is drawn at 64 by 64 pixels.
    picture->setPixmap(AppIcons::icon(AppIcons::Name::DisplayOnline).pixmap(64, 64));
    QLabel *title = label(AppIdentity::title(), QStringLiteral("lbl_title"), this);
    QFont titleFont(QStringLiteral("KaiTi"));
    titleFont.setPixelSize(19);
    titleFont.setBold(true);
    title->setFont(titleFont);
    QLabel *link =
        label(QStringLiteral("<a href=\"%1\">%1</a>").arg(AppIdentity::webAddress()), QStringLiteral("lbl_web"), this);
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true); // the desktop's default browser

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(title);
    layout->addWidget(label(QStringLiteral("2011"), QStringLiteral("lbl_year"), this));
    layout->addWidget(
        label(QStringLiteral("版本号: v%1").arg(AppIdentity::versionText()), QStringLiteral("lbl_version"), this));
    layout->addWidget(link);
    // The fixed-size constraint makes the dialog exactly as large as its labels need, so it cannot
    // be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmAbout::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first; then any press that reaches the dialog accepts and closes it.
    QDialog::mousePressEvent(event);
    accept();
}
