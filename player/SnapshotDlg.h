#pragma once

#include "mediagraph/MediaGraph.h"

#include <QDialog>

// Saves the frame on show to wd.bmp in the user's Pictures folder.
class CSnapshotDlg : public QDialog {
public:
    // The frame is taken at once, because the file plays on and the graph may be gone before the dialog is.
    CSnapshotDlg(QWidget* parent, CMediaGraph& graph);

private:
    void ReportFailure();
};
