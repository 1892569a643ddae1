/*
 * Follows one window's show and hide events and holds an idle inhibitor on its Wayland surface in
 * between. Inhibit binds the compositor's manager the first time and then makes the inhibitor;
 * Release destroys just the inhibitor, so the manager is there for the next show. The requests
 * travel over Qt's own connection and are flushed here, so that they do not wait until Qt next
 * writes.
 */
#include "program/IdleInhibitor.h"

#include "program/WaylandFullScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstring>

#ifdef VERSTEL_HAVE_WAYLAND_IDLE
#include "idle-inhibit-unstable-v1-client-protocol.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>
#endif

#ifdef VERSTEL_HAVE_WAYLAND_IDLE
namespace {

// Runs inside the roundtrip in Inhibit, for each global the compositor announces; data is the
// address of Protocol::manager. The null test keeps a second announcement from overwriting the
// first proxy, which would then never be destroyed.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t /*version*/)
{
    auto** manager = static_cast<zwp_idle_inhibit_manager_v1**>(data);
    if (*manager == nullptr && std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
        *manager = static_cast<zwp_idle_inhibit_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t)
{}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

// The objects on Qt's connection to the compositor, on an event queue of their own so that
// Qt's dispatching never sees them.
struct CIdleInhibitor::Protocol
{
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    wl_registry* registry = nullptr;
    zwp_idle_inhibit_manager_v1* manager = nullptr;
    zwp_idle_inhibitor_v1* inhibitor = nullptr;

    // Each object goes before the one that made it, and the queue last, when no proxy is attached
    // to it. The display is Qt's: it is flushed to send the destroy requests, but not
    // disconnected.
    ~Protocol()
    {
        if (inhibitor != nullptr)
            zwp_idle_inhibitor_v1_destroy(inhibitor);
        if (manager != nullptr)
            zwp_idle_inhibit_manager_v1_destroy(manager);
        if (registry != nullptr)
            wl_registry_destroy(registry);
        if (display != nullptr)
            wl_display_flush(display);
        if (queue != nullptr)
            wl_event_queue_destroy(queue);
    }
};
#else
struct CIdleInhibitor::Protocol
{};
#endif

CIdleInhibitor::CIdleInhibitor(QWidget& window)
    : m_window(window)
{
    if (!OnWayland())
        return;
    m_window.installEventFilter(this);
    // A window that is already visible may send no further show event, so its inhibitor is made
    // now.
    if (m_window.isVisible())
        Inhibit();
}

CIdleInhibitor::~CIdleInhibitor()
{
    Release();
}

bool CIdleInhibitor::IsActive() const
{
#ifdef VERSTEL_HAVE_WAYLAND_IDLE
    return m_pProtocol != nullptr && m_pProtocol->inhibitor != nullptr;
#else
    return false;
#endif
}

bool CIdleInhibitor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        // The window's surface is made after its show event: the inhibitor follows it.
        if (event->type() == QEvent::Show)
            QMetaObject::invokeMethod(
                this,
                [self = QPointer<CIdleInhibitor>(this)] {
                    // The call is queued: by the time it runs, this object may be gone or the
                    // window hidden again.
                    if (self && self->m_window.isVisible())
                        self->Inhibit();
                },
                Qt::QueuedConnection);
        else if (event->type() == QEvent::Hide)
            Release();
    }
    return QObject::eventFilter(watched, event);
}

void CIdleInhibitor::Inhibit()
{
#ifdef VERSTEL_HAVE_WAYLAND_IDLE
    if (IsActive())
        return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QWindow* handle = m_window.windowHandle();
    if (native == nullptr || handle == nullptr)
        return;
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", handle));
    if (display == nullptr || surface == nullptr)
        return;
    if (m_pProtocol == nullptr) {
        auto protocol = std::make_unique<Protocol>();
        protocol->display = display;
        protocol->queue = wl_display_create_queue(display);
        // The wrapper carries the private queue without moving Qt's display proxy to it. The
        // registry made through it is on that queue from birth, so none of its events can reach
        // Qt's dispatching.
        auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), protocol->queue);
        protocol->registry = wl_display_get_registry(wrapped);
        wl_proxy_wrapper_destroy(wrapped);
        wl_registry_add_listener(protocol->registry, &kRegistryListener, &protocol->manager);
        // Blocks until the compositor has answered; OnGlobal fills in manager meanwhile.
        wl_display_roundtrip_queue(display, protocol->queue);
        m_pProtocol = std::move(protocol);
    }
    // The Protocol is kept even without a manager, so later shows end here with no new roundtrip
    // and no second message.
    if (m_pProtocol->manager == nullptr) {
        if (!m_bReported)
            std::fputs(
                "verstel: the Wayland compositor offers no idle inhibitor (zwp_idle_inhibit_manager_v1): "
                "the screen may blank while the dashboard is shown\n",
                stderr);
        m_bReported = true;
        return;
    }
    // The inhibitor's proxy is made on the manager's queue; it has no events.
    m_pProtocol->inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(m_pProtocol->manager, surface);
    wl_display_flush(m_pProtocol->display);
#endif
}

void CIdleInhibitor::Release()
{
#ifdef VERSTEL_HAVE_WAYLAND_IDLE
    if (!IsActive())
        return;
    zwp_idle_inhibitor_v1_destroy(m_pProtocol->inhibitor);
    m_pProtocol->inhibitor = nullptr;
    wl_display_flush(m_pProtocol->display);
#endif
}
