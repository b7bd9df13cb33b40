#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class BrowserStatusBar;
class ListGrid;
class QToolBar;
class RecycleBin;

// The recycle bin window "节目回收站": lists the programs marked "回收站" and restores them or
// deletes them for good, locally and in the server copy. Created for one use and shown modally.
class Tfrm_program_crash final : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrm_program_crash(QWidget *parent = nullptr);
    ~Tfrm_program_crash() override;

    // Fills the list again from the local database; a failure is shown in the error box.
    void FillList();

    void tbtn_restoreClick();
    void tbtn_restoreallClick();
    void tbtn_deleteClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolBar *buildToolBar();
    // The bin's programs into the grid, the first one current; throws DbError.
    void fillRows();
    // Runs one operation under the command guard; the progress bar is hidden however it ends.
    void runOperation(const std::function<void()> &operation);
    bool requireRows() const;
    int rowOfProgram(const QString &programId) const;

    std::unique_ptr<RecycleBin> m_bin;
    ListGrid *m_grid;
    BrowserStatusBar *m_status;
};
