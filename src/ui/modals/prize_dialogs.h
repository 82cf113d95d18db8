#pragma once
// Prize, review and banner-ad dialogs and their entries:
// - ModalPrize: caption, message, an icon (the default one, or a picture in its place) and OK; the back
//   key answers like OK. The last custom picture stays in `_customIcon` while the default icon shows.
// - ModalReview: a row of star toggles; submit answers the number of stars lit, close and the back key 0.
//   Hiding clears the stars, so the dialog always opens with none lit.
// - ModalAd: a banner picture that fills the frame's width at its own aspect ratio; OK answers true, close
//   and the back key false. Hiding puts the black texture in its place, so the view keeps no banner alive.
//   A missing picture shows the placeholder (the roots never push one without a picture).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "ui/modals/modal_ui.h"
#include "ui/modals/modal_view.h"

namespace narravel::player::ui {

using TextureRef = std::shared_ptr<platform::Texture>;

class ModalPrize : public ModalView {
public:
    ModalPrize() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _message, _caption, _buttonText;
    platform::Ref<platform::Image> _icon;
    platform::Ref<platform::RawImage> _customIcon;

    void SetCaption(const std::string& text);
    void SetMessage(const std::string& text);
    void SetIcon(TextureRef texture);
    void SetCallback(std::function<void()> callback) { callback_ = std::move(callback); }
    void OnOK();

protected:
    void OnViewStart() override;

private:
    std::function<void()> callback_;
};

class ModalReview : public ModalView {
public:
    ModalReview() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _caption, _message, _submitText, _cancelText;
    std::vector<platform::Ref<platform::Toggle>> _stars;

    void SetVisible(bool visible) override;
    void SetCallback(std::function<void(int)> callback) { callback_ = std::move(callback); }
    // Lights the stars 0..index (-1: none) and listens to taps again.
    void OnStar(int index);
    int StarsLit() const;
    void OnOK();
    void OnClose();

protected:
    void OnViewStart() override;

private:
    std::function<void(int)> callback_;
};

class ModalAd : public ModalView {
public:
    ModalAd() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::RectTransform> _rect;
    platform::Ref<platform::RawImage> _image;

    void SetVisible(bool visible) override;
    void SetTexture(TextureRef texture);
    void FitImage();
    void SetCallback(std::function<void(bool)> callback) { callback_ = std::move(callback); }
    void OnOK();
    void OnClose();

private:
    std::function<void(bool)> callback_;
};

class PrizeModalEntry : public ModalEntry {
public:
    PrizeModalEntry(platform::Ref<ModalPrize> view, std::string title, std::string text, std::function<void()> callback,
                    TextureRef texture = nullptr)
        : view_(view), title_(std::move(title)), text_(std::move(text)), callback_(std::move(callback)),
          texture_(std::move(texture)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    platform::Ref<ModalPrize> view_;
    std::string title_, text_;
    std::function<void()> callback_;
    TextureRef texture_;
};

class ReviewModalEntry : public ModalEntry {
public:
    ReviewModalEntry(platform::Ref<ModalReview> view, std::function<void(int)> callback)
        : view_(view), callback_(std::move(callback)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    platform::Ref<ModalReview> view_;
    std::function<void(int)> callback_;
};

class AdModalEntry : public ModalEntry {
public:
    AdModalEntry(platform::Ref<ModalAd> view, TextureRef texture, std::function<void(bool)> callback)
        : view_(view), texture_(std::move(texture)), callback_(std::move(callback)) {}
    void Show() override;
    void Hide() override;
    void Cancel() override;

private:
    platform::Ref<ModalAd> view_;
    TextureRef texture_;
    std::function<void(bool)> callback_;
};

// The picture a dialog shows when its own is missing: a neutral card with a simple picture mark, made
// once per process.
TextureRef PlaceholderPicture();

} // namespace narravel::player::ui
