// Runs one effect over pictures of hostile sizes and contents and a run of hostile trigger
// values and times. Input: effect index, then for every picture the effect asks for a size
// and a pixel seed (or raw file bytes), then steps: a trigger with a value, or a render.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "effects/EffectRoster.h"
#include "effects/OffscreenStage.h"
#include "support/Archive.h"
#include "support/Exception.h"
#include "support/File.h"
#include "support/Image32.h"
#include "support/ImageCoder_JPG.h"
#include "support/ImageCoder_TGA.h"
#include "support/PngWriter.h"
#include "timeline/Effect.h"

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool empty() const { return at >= size; }
    uint32_t take(int bytes)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | (at < size ? data[at++] : 0);
        return value;
    }
    std::string text()
    {
        size_t length = std::min<size_t>(take(1) % 24, size - std::min(at, size));
        std::string value(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return value;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// Pixels are cheap to vary from a seed, so inputs stay small while pictures differ.
void paint(Helper::Image32& image, uint32_t seed, int style)
{
    uint32_t* pixels = image.getPixels();
    const size_t count = static_cast<size_t>(image.getWidth()) * image.getHeight();
    for (size_t i = 0; i < count; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        pixels[i] = style == 0 ? seed : style == 1 ? (seed & 0xFF000000u) | 0x00FFFFFFu : (i & 1 ? 0xFFFFFFFFu : 0);
    }
}

class FuzzFile : public Helper::File {
public:
    FuzzFile(const std::string& name, Helper::Archive* archive, Helper::Blob blob)
        : File(blob.getSize(), true, false, name, archive), blob(std::move(blob))
    {}
    Helper::Blob get() const override { return blob; }
    void remove() override { throw Helper::Exception("FuzzFile::remove; read-only"); }

private:
    Helper::Blob blob;
};

bool endsWith(const std::string& name, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
}

// Serves every name it is asked for: a picture made from the input, encoded as the name's
// extension asks, or the input's raw bytes.
class FuzzArchive : public Helper::Archive {
public:
    explicit FuzzArchive(Input& input) : input(input) {}

    bool exists(const std::string&) const override { return true; }
    int getFileCount() const override { return static_cast<int>(files.size()); }
    Helper::File& getFile(int) override { throw Helper::Exception("FuzzArchive::getFile; no index"); }
    const Helper::File& getFile(int) const override { throw Helper::Exception("FuzzArchive::getFile; no index"); }
    const Helper::File& getFile(const std::string& name) const override
    {
        return const_cast<FuzzArchive*>(this)->getFile(name);
    }
    Helper::File& getFile(const std::string& name) override
    {
        auto it = files.find(name);
        if (it == files.end())
            it = files.emplace(name, FuzzFile(name, this, make(name))).first;
        return it->second;
    }
    void createFile(const std::string&, const Helper::Blob&) override {}

private:
    Helper::Blob make(const std::string& name)
    {
        const uint32_t kind = input.take(1);
        if (kind % 16 == 15) {
            const std::string bytes = input.text();
            return Helper::Blob(bytes.data(), static_cast<int32_t>(bytes.size()));
        }
        int width = 1 + static_cast<int>(input.take(2) % 1100);
        int height = 1 + static_cast<int>(input.take(2) % 700);
        // A bound on the work per input, not on the sizes the effects must take.
        while (static_cast<int64_t>(width) * height > (1 << 17))
            height = (height + 1) / 2;
        Helper::Image32 image(width, height);
        paint(image, input.take(4) | 1, static_cast<int>(kind % 3));
        Helper::Blob blob;
        Helper::EncodeOptions options;
        if (endsWith(name, ".png")) {
            return Helper::writePng(image, true);
        } else if (endsWith(name, ".jpg")) {
            options.quality = 0.9;
            Helper::ImageCoder_JPG().encode(blob, image, name, options);
        } else {
            options.keepAlpha = true;
            Helper::ImageCoder_TGA().encode(blob, image, name, options);
        }
        return blob;
    }

    Input& input;
    std::map<std::string, FuzzFile> files;
};

const char* const TRIGGERS[] = {"color",  "fade",   "mode", "setVU",    "start", "mun",
                                "picadd", "scroll", "stop", "stopdrip", "text",  "zoom"};
const char* const VALUES[] = {"0",           "-1",    "255",    "256", "300", "-2147483648", "2147483647",
                              "99999999999", "1e999", "-1e999", "inf", "nan", "0x7fffffff",  "",
                              "abc",         "0.5"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input(data, size);
    static const EffectRoster roster = EffectRoster::standard();
    const EffectRoster::Slot& slot = roster.slots[input.take(1) % roster.slots.size()];
    FuzzArchive archive(input);
    OffscreenStage stage(archive);
    std::unique_ptr<Effect> effect;
    try {
        effect = slot.make(stage.getContext());
    } catch (const Helper::Exception&) {
        return 0; // refusing a picture is the effect's right
    }
    for (int renders = 0; !input.empty() && renders < 16;) {
        const uint32_t op = input.take(1);
        if (op < 96) {
            const std::string name = op & 1 ? input.text() : TRIGGERS[input.take(1) % std::size(TRIGGERS)];
            const std::string value = op & 2 ? input.text() : VALUES[input.take(1) % std::size(VALUES)];
            effect->setAttribute(name, value);
        } else {
            // Times a script and the music clock can give: 0 to about 50 days, progress in
            // [0, 1), a frame's delta up to a few seconds.
            const double time = input.take(4) / 1000.0;
            const double delta = input.take(2) / 16384.0;
            const double progress = input.take(2) / 65536.0;
            effect->render(time, delta, progress);
            ++renders;
        }
    }
    return 0;
}
