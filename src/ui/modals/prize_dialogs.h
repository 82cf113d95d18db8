#pragma once
// Prize, review and banner-ad dialogs, each a data struct and its view:
// - PrizeDialog / ModalPrize: caption, message, an icon (the default one, or a picture in its place) and
//   OK; the back key answers like OK. The last custom picture stays in `_customIcon` while the default
//   icon shows.
// - ReviewDialog / ModalReview: a row of star toggles; submit answers the number of stars lit, close and
//   the back key 0. Hiding clears the stars, so the dialog always opens with none lit.
// - AdDialog / ModalAd: a banner picture that fills the frame's width at its own aspect ratio; OK answers
//   true, close and the back key false. A request's hide puts the black texture in its place, so the view
//   keeps no banner alive. A missing picture shows the placeholder (the roots never push one without a
//   picture).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "ui/modals/modal_view.h"

namespace narravel::player::ui {

using TextureRef = std::shared_ptr<platform::Texture>;

struct PrizeDialog {
    std::string title{}, text{};
    std::function<void()> onOK{};
    TextureRef picture{}; // none: the default icon
    void Cancel() const { RunCallback(onOK); }
};

struct ReviewDialog {
    std::function<void(int)> onAnswer{};
    void Cancel() const { RunCallback(onAnswer, 0); }
};

struct AdDialog {
    TextureRef picture{};
    std::function<void(bool)> onAnswer{};
    void Cancel() const { RunCallback(onAnswer, false); }
};

class ModalPrize : public ModalView {
public:
    ModalPrize() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const platform::CloneMap& map) override;

    platform::Ref<platform::Label> _message, _caption, _buttonText;
    platform::Ref<platform::Image> _icon;
    platform::Ref<platform::RawImage> _customIcon;

    void Show(const PrizeDialog& dialog);
    void OnOK();

protected:
    void OnViewStart() override;

private:
    void SetIcon(TextureRef texture);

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
    void Show(const ReviewDialog& dialog);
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
    void Show(const AdDialog& dialog);
    // Puts the black texture in the banner's place, then hides.
    void Hide() override;
    void FitImage();
    void OnOK();
    void OnClose();

private:
    std::function<void(bool)> callback_;
};

// The picture a dialog shows when its own is missing: a neutral card with a simple picture mark, made
// once per process.
TextureRef PlaceholderPicture();

} // namespace narravel::player::ui
