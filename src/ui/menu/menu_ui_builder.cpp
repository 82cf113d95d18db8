// The menu view, built top to bottom (docs/ui.md).
#include "platform/core/entity.h"
#include "platform/ui/ui_builder.h"
#include "ui/menu/menu_ui.h"

namespace narravel::player::ui {

using namespace platform;

MenuUI* MenuUI::Build(World& world, Camera* camera) {
    UIBuilder::EnsureEventSystem(world);
    Canvas* canvas = UIBuilder::CreateCanvas(world, "Menu UI", camera, {.sortingOrder = 20});
    Entity& root = canvas->GetEntity();
    auto* menu = root.AddComponent<MenuUI>();
    Entity* panels = UIBuilder::CreateObject(root, "Menu", UIRect::Stretch());
    menu->_menuRoot = Ref<Entity>(panels);
    return menu;
}

} // namespace narravel::player::ui
