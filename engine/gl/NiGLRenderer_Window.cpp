// Binding the renderer to a window of the platform layer by its handle.
#include "engine/gl/NiGLRenderer.h"

#include "platform/ui/internal/WindowObject.h"

RefPtr<NiGLRenderer> NiGLRenderer::Create(win::HWND window, unsigned multisamples, std::string* error) {
    QWidget* widget = window ? platform::ui::detail::WidgetOf(window) : nullptr;
    if (!widget) {
        if (error) *error = "Not a window";
        return nullptr;
    }
    return CreateForWidget(widget, multisamples, error);
}
