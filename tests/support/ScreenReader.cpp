// A plug-in that tells whoever connects to its socket what the program shows, as an assistive tool would see it.
// A line for each element: window title, text, x, y, width, height, enabled, checked, separated by tabs.

#include <QAccessible>
#include <QApplication>
#include <QGenericPlugin>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTableView>

namespace {

class Report {
public:
    void AddWindow(QWidget& window)
    {
        m_title = window.windowTitle();
        m_ratio = window.devicePixelRatio();
        Add({}, window.geometry(), window.isEnabled(), false);
        if (!window.accessibleName().isEmpty())
            Add(window.accessibleName(), window.geometry(), window.isEnabled(), false);
        AddChildren(*QAccessible::queryAccessibleInterface(&window));
    }

    QByteArray Text() const { return m_lines.join('\n').toUtf8(); }

private:
    void AddChildren(const QAccessibleInterface& parent)
    {
        if (const auto* table = qobject_cast<QTableView*>(parent.object()))
            return AddCells(*table);
        for (int i = 0; i < parent.childCount(); ++i) {
            const QAccessibleInterface* child = parent.child(i);
            const auto* widget = child ? qobject_cast<QWidget*>(child->object()) : nullptr;
            if (!child || child->state().invisible || (widget && widget->isWindow()))
                continue;
            for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description}) {
                if (const QString text = child->text(kind); !text.isEmpty())
                    Add(text, child->rect(), !child->state().disabled, child->state().checked);
            }
            AddChildren(*child);
        }
    }

    void AddCells(const QTableView& table)
    {
        const QAbstractItemModel& model = *table.model();
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                const QModelIndex cell = model.index(row, column);
                const QRect place = table.visualRect(cell).translated(table.viewport()->mapToGlobal(QPoint()));
                if (const QString text = cell.data().toString(); !text.isEmpty())
                    Add(text, place, table.isEnabled(), cell.data(Qt::CheckStateRole).toBool());
            }
        }
    }

    void Add(QString text, const QRect& place, bool enabled, bool checked)
    {
        QStringList fields{m_title, text.section('\t', 0, 0).remove('\r').replace('\n', ' ')};
        for (const int value : {place.x(), place.y(), place.width(), place.height()})
            fields << QString::number(qRound(value * m_ratio));
        m_lines << (fields << QString::number(enabled) << QString::number(checked)).join('\t');
    }

    QString m_title;
    qreal m_ratio = 1;
    QStringList m_lines;
};

void Answer(QLocalSocket* client)
{
    Report report;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            report.AddWindow(*window);
    }
    QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    client->write(report.Text());
    client->disconnectFromServer();
}

} // namespace

class ScreenReader : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ScreenReader.json")

public:
    QObject* create(const QString& /*key*/, const QString& folder) override
    {
        auto* server = new QLocalServer;
        connect(server, &QLocalServer::newConnection, [server] { Answer(server->nextPendingConnection()); });
        server->listen(folder + QString::number(QCoreApplication::applicationPid()));
        return server;
    }
};

#include "ScreenReader.moc"
