/*
 * Edits one display record in a modal dialog, and can push the on-screen schedule or brightness to
 * every display. The caller picks add or edit mode before showing. Each show made by the program
 * resets the form, fills the group list and, in edit mode, loads the record. Saving reads the
 * fields into a draft, checks it, adds schedule and group, then inserts or updates and closes the
 * dialog. The group list keeps a parallel list of ids, plus a separate id for a group the list
 * does not show. The saved flag and the schedule-change indicator tell the caller what happened.
 */
#include "displays/ui/TfrmDisplayInfo.h"

#include "common/AppError.h"
#include "common/DialogService.h"
#include "common/Notices.h"
#include "data/Database.h"
#include "displays/DisplayStore.h"
#include "displays/GroupChoices.h"
#include "displays/GroupStore.h"
#include "displays/ui/TimeSlotEdit.h"
#include "gui/dialogs/CommandGuard.h"
#include "gui/dialogs/FormWidgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kNameLength = 40;
constexpr int kSizeStep = 16;
constexpr int kMaxWidth = 160;
constexpr int kMaxHeight = 128;
constexpr int kMaxBrightness = 15;
constexpr int kInitialBrightness = 1;

// Size boxes count in steps of 16 from 16 up to the maximum and start at the maximum, e.g. 16, 32
// … 160 for the width.
QSpinBox *sizeBox(const char *objectName, int maximum)
{
    auto *box = new QSpinBox;
    box->setObjectName(QLatin1String(objectName));
    box->setRange(kSizeStep, maximum);
    box->setSingleStep(kSizeStep);
    box->setValue(maximum);
    return box;
}

QLineEdit *lineEdit(const char *objectName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(objectName));
    return edit;
}

} // namespace

TfrmDisplayInfo::TfrmDisplayInfo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDisplayInfo"));
    setWindowTitle(QStringLiteral("显示屏信息"));
    buildLayout();
}

void TfrmDisplayInfo::buildLayout()
{
    m_name = lineEdit("EdtDisplayName");
    m_name->setMaxLength(kNameLength);
    // Half the longest name in Chinese characters is in view at once; the window widens with it.
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(QString(kNameLength / 2, QChar(0x5C4F))));
    m_group = new QComboBox;
    m_group->setObjectName(QStringLiteral("CobGroup"));
    m_group->setEditable(false);
    m_gprsNumber = lineEdit("edt_trueip");
    m_width = sizeBox("EdtDisplayWidth", kMaxWidth);
    m_height = sizeBox("EdtDisplayHeight", kMaxHeight);
    m_installPlace = lineEdit("edt_installspec");
    m_mobile = lineEdit("edt_mobile");
    m_remark = lineEdit("edt_remark");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("显示屏名称："), m_name);
    form->addRow(QStringLiteral("所属分组："), m_group);
    form->addRow(QStringLiteral("GPRS编号(11位)"), m_gprsNumber);
    form->addRow(QStringLiteral("显示屏宽度："), m_width);
    form->addRow(QStringLiteral("显示屏高度："), m_height);
    form->addRow(QStringLiteral("安装位置"), m_installPlace);
    form->addRow(QStringLiteral("显示屏手机号"), m_mobile);
    form->addRow(QStringLiteral("备注"), m_remark);

    auto *scheduleBox = new QGroupBox(QStringLiteral("定时开关时间段"));
    auto *scheduleLayout = new QVBoxLayout(scheduleBox);
    auto *timedOption = new QRadioButton(QStringLiteral("定时开关"));
    timedOption->setChecked(true);
    scheduleLayout->addWidget(timedOption);
    // Object names count from one, so the first slot is MaskEdit1.
    for (int i = 0; i < OnOffSchedule::kSlotCount; ++i) {
        m_slots[i] = new TimeSlotEdit;
        m_slots[i]->setObjectName(QStringLiteral("MaskEdit%1").arg(i + 1));
        scheduleLayout->addWidget(m_slots[i]);
    }
    QPushButton *allSchedules = FormWidgets::namedButton(QStringLiteral("修改所有屏定时"), "btn_sendallled");
    scheduleLayout->addWidget(allSchedules);

    m_brightness = new QSlider(Qt::Horizontal);
    m_brightness->setObjectName(QStringLiteral("trackbar_light"));
    m_brightness->setRange(0, kMaxBrightness);
    m_brightness->setValue(kInitialBrightness);
    m_brightness->setTickPosition(QSlider::TicksBelow);
    m_brightness->setTickInterval(1);
    // The slider's position as a number beside it, wide enough for the largest value.
    auto *brightnessValue = new QLabel;
    brightnessValue->setObjectName(QStringLiteral("lbl_light"));
    brightnessValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    brightnessValue->setMinimumWidth(brightnessValue->fontMetrics().horizontalAdvance(QString::number(kMaxBrightness)));
    brightnessValue->setNum(m_brightness->value());
    // qOverload picks the int overload of QLabel::setNum, so the number follows the slider as it
    // moves.
    connect(m_brightness, &QSlider::valueChanged, brightnessValue, qOverload<int>(&QLabel::setNum));
    QPushButton *allBrightness = FormWidgets::namedButton(QStringLiteral("修改所有屏亮度"), "btn_updatealllight");
    auto *brightnessRow = new QHBoxLayout;
    brightnessRow->addWidget(m_brightness, 1);
    brightnessRow->addWidget(brightnessValue);
    brightnessRow->addWidget(allBrightness);

    QPushButton *save = FormWidgets::namedButton(QStringLiteral("保存(&S)"), "BtSave");
    QPushButton *cancel = FormWidgets::namedButton(QStringLiteral("退出(&X)"), "BtCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(scheduleBox);
    layout->addLayout(brightnessRow);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &TfrmDisplayInfo::BtSaveClick);
    // Cancel, like Escape, goes through the overridden reject and so through finish.
    connect(cancel, &QPushButton::clicked, this, &TfrmDisplayInfo::reject);
    connect(allSchedules, &QPushButton::clicked, this, &TfrmDisplayInfo::btn_sendallledClick);
    connect(allBrightness, &QPushButton::clicked, this, &TfrmDisplayInfo::btn_updatealllightClick);
}

void TfrmDisplayInfo::setAddMode(const QString &groupToPreselect)
{
    // Only records the mode; the form is rebuilt from it at the next show, so call this before
    // showing.
    m_addMode = true;
    m_groupToPreselect = groupToPreselect;
}

void TfrmDisplayInfo::setEditMode(int displayId)
{
    m_addMode = false;
    m_displayId = displayId;
}

void TfrmDisplayInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as the window system restoring the window, keeps what the operator
    // typed; only a show made by the program resets the form.
    if (event->spontaneous())
        return;
    // The reset covers name, size, GPRS number and slots; brightness, place, mobile and remark
    // keep their last values until a record is loaded.
    resetFields();
    CommandGuard::run([this] {
        fillGroupList();
        if (m_addMode)
            m_group->setCurrentIndex(m_group->findText(m_groupToPreselect, Qt::MatchExactly | Qt::MatchCaseSensitive));
        else
            loadRecord();
    });
    // Cleared after loading, so finish reports Accepted only for a save made during this showing.
    m_saved = false;
    FormWidgets::focusFirstField(m_name);
}

void TfrmDisplayInfo::resetFields()
{
    m_name->clear();
    m_width->setValue(kMaxWidth);
    m_height->setValue(kMaxHeight);
    m_gprsNumber->setText(DisplayValidation::kPlaceholderGprsNumber);
    for (TimeSlotEdit *slot : m_slots)
        slot->clear();
}

void TfrmDisplayInfo::fillGroupList()
{
    m_group->clear();
    m_groupIds.clear();
    // Each showing starts with no remembered deeper group; loadRecord may set one.
    m_unlistedGroupId = 0;
    for (const GroupChoices::Entry &entry : GroupChoices::load(GroupStore(Database::local()))) {
        m_group->addItem(entry.text);
        m_groupIds.append(entry.groupId);
    }
    // No entry is chosen until add mode preselects one or loadRecord finds the record's group.
    m_group->setCurrentIndex(-1);
}

void TfrmDisplayInfo::loadRecord()
{
    const std::optional<DisplayRecord> record = DisplayStore(Database::local()).load(m_displayId);
    // An id with no record leaves the reset form as it is and m_loadedSchedule as it was.
    if (!record)
        return;
    m_name->setText(record->name);
    m_gprsNumber->setText(record->gprsNumber);
    m_width->setValue(record->width);
    m_height->setValue(record->height);
    m_brightness->setValue(record->brightness);
    m_installPlace->setText(record->installPlace);
    m_mobile->setText(record->mobileNumber);
    m_remark->setText(record->remark);
    // indexOf gives -1 when the group is not in the list, and setCurrentIndex(-1) then shows no
    // group.
    const int listed = m_groupIds.indexOf(std::optional<int>(record->groupId));
    m_group->setCurrentIndex(listed);
    // A group deeper than the list shows stays the display's group unless the operator picks another.
    if (listed < 0 && GroupStore(Database::local()).exists(record->groupId))
        m_unlistedGroupId = record->groupId;
    // The first two slots show the defaults; a stored schedule, when there is one, overwrites
    // every slot.
    m_slots[0]->setText(OnOffSchedule::defaultSlot(0));
    m_slots[1]->setText(OnOffSchedule::defaultSlot(1));
    if (!record->schedule.isEmpty()) {
        const OnOffSchedule::Slots stored = OnOffSchedule::slotsOf(record->schedule);
        for (int i = 0; i < OnOffSchedule::kSlotCount; ++i)
            m_slots[i]->setText(stored[i]);
    }
    // Kept so that a save can tell whether the operator changed the schedule.
    m_loadedSchedule = record->schedule;
}

// The record to store, or none when a check failed (the operator has been told why). Throws AppError.
std::optional<DisplayRecord> TfrmDisplayInfo::validatedDraft()
{
    DisplayRecord draft = draftFromFields();
    const DisplayStore store(Database::local());
    // editedId is empty in add mode and holds the record's id in edit mode; the first failing
    // check is shown and stops the save.
    if (const auto failure = DisplayValidation::firstFailure(draft, store, editedId())) {
        showFailure(*failure);
        return std::nullopt;
    }
    // The schedule is built only after the checks pass, so a rejected draft leaves blank slots
    // blank on screen.
    draft.schedule = scheduleFromSlots();
    draft.groupId = selectedGroupId();
    if (m_addMode) {
        // Only a new display is tested here for a GPRS number already in the store.
        if (store.gprsNumberTaken(draft.gprsNumber)) {
            DialogService::instance().showPlainBox(QStringLiteral("您指定的GPRS编号已存在，请重新输入!"),
                                                   DialogService::Icon::None, DialogService::Ok);
            return std::nullopt;
        }
    }
    return draft;
}

void TfrmDisplayInfo::BtSaveClick()
{
    // An incomplete slot takes the focus, and the save stops before any check or database call.
    if (!slotsComplete())
        return;
    std::optional<DisplayRecord> checked;
    // validatedDraft can throw AppError, so it runs under the guard; a failed check or a failed
    // run leaves the dialog open for correction.
    if (!CommandGuard::run([this, &checked] { checked = validatedDraft(); }) || !checked)
        return;
    const DisplayRecord &draft = *checked;
    try {
        const DisplayStore store(Database::local());
        if (m_addMode) {
            store.insertNew(draft);
        } else {
            store.update(draft);
            // Only an edit compares schedules, and a change overwrites any earlier indicator
            // value, e.g. AllSchedulesRewritten (1) becomes ScheduleChanged (2).
            if (draft.schedule != m_loadedSchedule)
                m_scheduleChange = ScheduleChanged;
        }
        m_saved = true;
        ShowPlainInformationBox(QStringLiteral("显示屏信息保存成功！"));
    } catch (const AppError &) {
        // A failed insert or update still closes the dialog, but with Rejected, since m_saved
        // stays false.
        ShowPlainInformationBox(QStringLiteral("显示屏信息保存失败！"));
    }
    // Both outcomes close the window; the dialog result tells the caller which one happened.
    finish();
}

void TfrmDisplayInfo::btn_sendallledClick()
{
    // The operator must confirm before every display is changed; blank slots are allowed and take
    // their defaults.
    if (!slotsComplete() || !wholeFleetConfirmed(QStringLiteral("定时开关时间")))
        return;
    if (!CommandGuard::run([this] { DisplayStore(Database::local()).setScheduleOfAll(scheduleFromSlots()); }))
        return;
    // Neither closes the dialog nor sets m_saved; the caller learns of the rewrite only through
    // scheduleChange.
    m_scheduleChange = AllSchedulesRewritten;
    ShowInformationBox(QStringLiteral("完成修改所有显示屏定时开关电信息，请及时发送至显示屏生效。"));
}

void TfrmDisplayInfo::btn_updatealllightClick()
{
    if (!wholeFleetConfirmed(QStringLiteral("亮度")))
        return;
    // Sends the slider's current position, 0 to 15; no indicator records a brightness change.
    if (!CommandGuard::run([this] { DisplayStore(Database::local()).setBrightnessOfAll(m_brightness->value()); }))
        return;
    ShowInformationBox(QStringLiteral("完成修改所有显示屏亮度值，请及时发送至显示屏生效。"));
}

bool TfrmDisplayInfo::wholeFleetConfirmed(const QString &what) const
{
    int displays = 0;
    // If the count cannot be read, the edit is not offered at all.
    if (!CommandGuard::run([&displays] { displays = DisplayStore(Database::local()).count(); }))
        return false;
    // Any answer but Yes stops the edit.
    return DialogService::instance().showMessageBox(
               QStringLiteral("将修改全部%1个显示屏的%2，是否继续？").arg(displays).arg(what),
               DialogService::KindConfirm, DialogService::Yes | DialogService::No)
        == DialogService::Yes;
}

bool TfrmDisplayInfo::slotsComplete() const
{
    // Slots are checked in order, and the first incomplete one gets the focus, so the operator
    // lands where input is missing.
    for (TimeSlotEdit *slot : m_slots)
        if (!slot->isComplete()) {
            slot->setFocus();
            return false;
        }
    return true;
}

QString TfrmDisplayInfo::scheduleFromSlots()
{
    OnOffSchedule::Slots texts;
    for (int i = 0; i < OnOffSchedule::kSlotCount; ++i)
        texts[i] = m_slots[i]->slotText();
    const OnOffSchedule::Slots filled = OnOffSchedule::withDefaults(texts);
    // Blank slots are shown with the defaults that withDefaults gives them; the returned text is
    // built from the texts as read from the slots.
    for (int i = 0; i < OnOffSchedule::kSlotCount; ++i)
        if (OnOffSchedule::isBlank(texts[i]))
            m_slots[i]->setText(filled[i]);
    return OnOffSchedule::build(texts);
}

DisplayRecord TfrmDisplayInfo::draftFromFields() const
{
    DisplayRecord draft;
    draft.id = m_displayId;
    // Name and GPRS number are trimmed before checks and storage; place, mobile and remark are
    // kept as typed.
    draft.name = m_name->text().trimmed();
    draft.gprsNumber = m_gprsNumber->text().trimmed();
    draft.width = m_width->value();
    draft.height = m_height->value();
    draft.brightness = m_brightness->value();
    draft.installPlace = m_installPlace->text();
    draft.mobileNumber = m_mobile->text();
    draft.remark = m_remark->text();
    return draft;
}

std::optional<int> TfrmDisplayInfo::editedId() const
{
    return m_addMode ? std::nullopt : std::optional<int>(m_displayId);
}

int TfrmDisplayInfo::selectedGroupId() const
{
    const int index = m_group->currentIndex();
    // With no entry chosen, the remembered deeper group is used, which is 0 unless loadRecord
    // found one; an entry without an id also gives 0.
    if (index < 0)
        return m_unlistedGroupId;
    return m_groupIds.value(index).value_or(0);
}

void TfrmDisplayInfo::showFailure(const DisplayValidation::Failure &failure)
{
    // The failure chooses its box: the hint notice or the information box.
    if (failure.box == DisplayValidation::Failure::Box::Hint)
        ShowHintBox(failure.message);
    else
        ShowInformationBox(failure.message);
}

void TfrmDisplayInfo::reject()
{
    // Escape, the window's close button and Cancel all end here.
    finish();
}

void TfrmDisplayInfo::finish()
{
    // done closes the dialog and ends the modal loop with this result.
    done(m_saved ? Accepted : Rejected);
}
