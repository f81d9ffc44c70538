#pragma once

#include <QDialog>

namespace platform {

// The simple About box: the program's icon, "NAME Version VERSION" and OK.
class AboutBox : public QDialog {
public:
    AboutBox(const QString& name, const QString& version, QWidget* parent);
};

} // namespace platform
