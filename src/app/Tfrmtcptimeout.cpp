/*
 * A dialog for the four gateway time-outs in milliseconds and a hidden debug flag. Each time it is
 * shown it refills its boxes from the running Settings, so edits left by an earlier Cancel are
 * gone. The defaults button only refills the boxes. On confirm, each box is converted and pushed
 * into Settings one at a time, then the five values are written to the settings file. The dialog
 * closes only when CommandGuard::run reports success.
 */
#include "app/Tfrmtcptimeout.h"

#include "app/SettingsFileWriter.h"
#include "common/AppError.h"
#include "common/Settings.h"
#include "gui/dialogs/CommandGuard.h"
#include "gui/dialogs/FormWidgets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Milliseconds: a whole number, never negative (a negative wait would make no sense to the send threads).
int milliseconds(const QLineEdit *box)
{
    // The text is trimmed and read as base 10. For example, " 250 " gives 250. "1.5", an empty box
    // and any value too large for an int all leave ok false. "-3" converts but is refused by the
    // range test.
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok, 10);
    if (!ok || value < 0)
        throw AppError(QStringLiteral("'%1' 不是有效的整数").arg(box->text()));
    return value;
}

} // namespace

// Every widget is created with the dialog as parent, so Qt deletes them along with it.
Tfrmtcptimeout::Tfrmtcptimeout(QWidget *parent)
    : QDialog(parent)
    , m_sendWait(FormWidgets::lineEdit(QStringLiteral("edt_SendWaitMS"), this))
    , m_sendTimeout(FormWidgets::lineEdit(QStringLiteral("edt_SendTimeoutMS"), this))
    , m_recvTimeout(FormWidgets::lineEdit(QStringLiteral("edt_RecvTimeoutMS"), this))
    , m_connTimeout(FormWidgets::lineEdit(QStringLiteral("edt_TcpConnTimeoutMS"), this))
    , m_debug(new QCheckBox(QStringLiteral("调试模式(发送时,在C盘根目录保存发送的图片)。"), this))
{
    setObjectName(QStringLiteral("frmtcptimeout"));
    setWindowTitle(QStringLiteral("TCP超时设置"));
    m_debug->setObjectName(QStringLiteral("chk_debug"));
    m_debug->hide(); // kept and saved like the boxes, but not offered to the operator

    // The connection time-out shares its row with the note label, so the form gets a nested layout
    // in place of a single widget.
    auto *connRow = new QHBoxLayout;
    connRow->addWidget(m_connTimeout);
    connRow->addWidget(new QLabel(QStringLiteral("(0：使用系统设置)"), this));
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("发送后等待(MS)"), m_sendWait);
    fields->addRow(QStringLiteral("发送超时(MS)"), m_sendTimeout);
    fields->addRow(QStringLiteral("接收超时(MS)"), m_recvTimeout);
    fields->addRow(QStringLiteral("TCP连接超时(MS)"), connRow);

    QPushButton *ok = FormWidgets::button(QStringLiteral("确认"), QStringLiteral("btn_Ok"), this);
    QPushButton *cancel = FormWidgets::button(QStringLiteral("取消"), QStringLiteral("btn_Cancel"), this);
    QPushButton *defaults = FormWidgets::button(QStringLiteral("默认值"), QStringLiteral("btn_setdefault"), this);
    // The defaults button is put in front of the row that buttonRow built, so it sits to the left
    // of 确认 and 取消.
    QHBoxLayout *buttons = FormWidgets::buttonRow({ok, cancel});
    buttons->insertWidget(0, defaults);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_debug);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &Tfrmtcptimeout::btnOkClick);
    // Cancel leaves Settings and the file as they are; the next showEvent reloads the boxes
    // anyway.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, &Tfrmtcptimeout::btnSetDefaultClick);
}

void Tfrmtcptimeout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Settings are read after the base showEvent runs and before focus is given. As a result, the
    // operator always starts from the values now in force.
    const SettingsValues settings = Settings::instance().values();
    m_sendWait->setText(QString::number(settings.sendWaitMs));
    m_sendTimeout->setText(QString::number(settings.sendTimeoutMs));
    m_recvTimeout->setText(QString::number(settings.recvTimeoutMs));
    m_connTimeout->setText(QString::number(settings.tcpConnTimeoutMs));
    m_debug->setChecked(settings.debug);
    FormWidgets::focusFirstField(m_sendWait);
}

void Tfrmtcptimeout::btnSetDefaultClick()
{
    // These defaults are not in force until OK is pressed; Cancel after this button changes
    // nothing.
    m_sendWait->setText(QStringLiteral("1000"));
    m_sendTimeout->setText(QStringLiteral("8000"));
    m_recvTimeout->setText(QStringLiteral("8000"));
    m_connTimeout->setText(QStringLiteral("0"));
    m_debug->setChecked(false);
}

void Tfrmtcptimeout::btnOkClick()
{
    if (CommandGuard::run([this] { applyAndSave(); }))
        accept();
}

// Each box takes effect as soon as it is converted, so a bad box leaves the ones before it in force;
// the file is written only when every box converted.
void Tfrmtcptimeout::applyAndSave()
{
    Settings &settings = Settings::instance();
    // Each call reads a fresh copy of the values, changes one field and stores the whole copy. If
    // the conversion throws, setValues is skipped for that box and for every box after it. For
    // example, with "abc" in the send time-out box, only the send wait takes effect.
    const auto apply = [&settings](const std::function<void(SettingsValues &)> &change) {
        SettingsValues values = settings.values();
        change(values);
        settings.setValues(values);
    };
    apply([this](SettingsValues &v) { v.sendWaitMs = milliseconds(m_sendWait); });
    apply([this](SettingsValues &v) { v.sendTimeoutMs = milliseconds(m_sendTimeout); });
    apply([this](SettingsValues &v) { v.recvTimeoutMs = milliseconds(m_recvTimeout); });
    apply([this](SettingsValues &v) { v.tcpConnTimeoutMs = milliseconds(m_connTimeout); });
    apply([this](SettingsValues &v) { v.debug = m_debug->isChecked(); });

    // The values are read back from Settings, not from the boxes, so the file holds exactly what
    // the console now uses. The debug flag is written as "1" or "0", and the keys are written in
    // the listed order, with TcpConnTimeoutMS first.
    const SettingsValues v = settings.values();
    SettingsFileWriter::writeInOrder({
        {QStringLiteral("TcpConnTimeoutMS"), QString::number(v.tcpConnTimeoutMs)},
        {QStringLiteral("SendWaitMS"), QString::number(v.sendWaitMs)},
        {QStringLiteral("SendTimeoutMS"), QString::number(v.sendTimeoutMs)},
        {QStringLiteral("RecvTimeoutMS"), QString::number(v.recvTimeoutMs)},
        {QStringLiteral("DEBUG"), v.debug ? QStringLiteral("1") : QStringLiteral("0")},
    });
}
