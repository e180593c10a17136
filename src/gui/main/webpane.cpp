#include "gui/main/webpane.h"

#include <QVBoxLayout>
#include <QWebEngineView>

namespace {
bool &engineEnabled()
{
    static bool on = true;
    return on;
}
} // namespace

WebPane::WebPane(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WebPane::setEngineEnabled(bool on)
{
    engineEnabled() = on;
}

void WebPane::ensureView()
{
    if (m_view || !engineEnabled())
        return;
    m_view = new QWebEngineView(this);
    m_view->setObjectName(objectName() + QStringLiteral("View"));
    layout()->addWidget(m_view);
    m_view->setUrl(QUrl(QStringLiteral("about:blank")));
}

void WebPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureView();
}

void WebPane::load(const QUrl &address)
{
    ensureView();
    m_lastRequested = address;
    ++m_loadCount;
    if (m_view)
        m_view->load(address);
    emit loadRequested(address);
}
