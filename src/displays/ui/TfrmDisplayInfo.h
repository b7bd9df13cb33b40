#pragma once

#include "displays/DisplayValidation.h"
#include "displays/OnOffSchedule.h"

#include <QDialog>
#include <QList>

#include <array>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class TimeSlotEdit;

// The display editor: creates a display record or changes one, and rewrites the schedule or the
// brightness of every display at once. The caller sets the mode, shows it modally, and reads the
// result (Accepted after a successful save) and the schedule-change indicator.
class TfrmDisplayInfo final : public QDialog
{
    Q_OBJECT
public:
    enum ScheduleChange { NoScheduleChange = 0, AllSchedulesRewritten = 1, ScheduleChanged = 2 };

    explicit TfrmDisplayInfo(QWidget *parent = nullptr);

    // A new display; the group list entry with this text is preselected.
    void setAddMode(const QString &groupToPreselect);
    void setEditMode(int displayId);

    int scheduleChange() const { return m_scheduleChange; }

    // Every way of closing ends here: Accepted when a save succeeded, Rejected otherwise.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void resetFields();
    void fillGroupList();
    void loadRecord();
    void BtSaveClick();
    void btn_sendallledClick();
    // An edit of every display goes ahead only once the operator, told how many, agrees.
    bool wholeFleetConfirmed(const QString &what) const;
    void btn_updatealllightClick();

    bool slotsComplete() const;
    // Blank slots take their defaults on screen too; answers the stored form.
    QString scheduleFromSlots();
    DisplayRecord draftFromFields() const;
    std::optional<DisplayRecord> validatedDraft();
    std::optional<int> editedId() const;
    int selectedGroupId() const;
    void showFailure(const DisplayValidation::Failure &failure);
    void finish();

    QLineEdit *m_name;
    QComboBox *m_group;
    QLineEdit *m_gprsNumber;
    QSpinBox *m_width;
    QSpinBox *m_height;
    QLineEdit *m_installPlace;
    QLineEdit *m_mobile;
    QLineEdit *m_remark;
    std::array<TimeSlotEdit *, OnOffSchedule::kSlotCount> m_slots;
    QSlider *m_brightness;

    bool m_addMode = true;
    QString m_groupToPreselect;
    int m_displayId = 0;
    QList<std::optional<int>> m_groupIds; // parallel to the group list
    int m_unlistedGroupId = 0;            // a deeper group the edited display belongs to
    QString m_loadedSchedule;
    bool m_saved = false;
    int m_scheduleChange = NoScheduleChange;
};
