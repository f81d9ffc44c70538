#pragma once

#include "engine/download/TaskRecord.h"
#include "platform/core/Messages.h"
#include "platform/core/Worker.h"

#include <QDialog>

#include <string>

class CInfoStatic;
class QLineEdit;
class QPlainTextEdit;

// Makes a task by hand, or shows one. The record holds the result when the dialog is accepted, which for a new task
// happens only once its server has answered.
class CTaskDetailDlg : public QDialog {
public:
    enum class Mode { NewTask = 0, Detail = 1 };

    CTaskDetailDlg(QWidget* parent, TaskRecord& record, Mode mode, const std::string& downloadFolder);

    void accept() override;
    void done(int result) override;

private:
    void AddControls();
    void ShowFreeSpace();
    bool StoreNewTask();
    void StartProbe();
    void OnProbeDone(const platform::Message& message);

    TaskRecord& m_record;
    const Mode m_mode;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_directory = nullptr;
    QLineEdit* m_saveName = nullptr;
    QPlainTextEdit* m_detail = nullptr;
    CInfoStatic* m_freeSpace = nullptr;
    bool m_probing = false;
    platform::MessageReceiver m_receiver;
    platform::Worker m_probe;
};
