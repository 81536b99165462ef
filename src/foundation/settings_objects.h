#pragma once
// The settings object family: a key, a default, bounds and the current value,
// and for the settings the window shows, the control they are bound to.
// Every thread reads the values; bools, ints and the float are atomic words,
// texts are copied out under a lock of their own.
#include "foundation/control_ops.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace apv {

// A value that one thread writes while others read it: reads and assignments
// look like those of a plain T.
template <class T>
class SettingValue {
public:
    explicit SettingValue(T v) : value_(v) {}
    SettingValue(const SettingValue&) = delete;
    SettingValue& operator=(const SettingValue&) = delete;

    operator T() const { return value_.load(std::memory_order_relaxed); }
    T load() const { return value_.load(std::memory_order_relaxed); }
    SettingValue& operator=(T v)
    {
        value_.store(v, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<T> value_;
};

class ParameterBase {
public:
    explicit ParameterBase(std::string key) : key(std::move(key)) {}
    virtual ~ParameterBase() = default;
    ParameterBase(const ParameterBase&) = delete;
    ParameterBase& operator=(const ParameterBase&) = delete;

    // Deletes the key's element from parameters.xml; true when it was there.
    bool remove() const;

    // The parameters.xml name, or a push button's caption.
    const std::string key;
};

template <class T>
class Parameter : public ParameterBase {
public:
    Parameter(std::string key, T def, T min, T max)
        : ParameterBase(std::move(key)), defaultValue(def), minimum(min), maximum(max), value(def)
    {
    }
    const T defaultValue;
    const T minimum;
    const T maximum;
    SettingValue<T> value;
};

// Texts are read while the window thread changes them: value() hands out a copy.
template <>
class Parameter<std::string> : public ParameterBase {
public:
    Parameter(std::string key, const std::string& def)
        : ParameterBase(std::move(key)), defaultValue(def), minimum(def), maximum(def), value_(def)
    {
    }
    std::string value() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }
    // Without a save: the value lasts until the program ends.
    void assign(std::string text)
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(text);
    }
    bool empty() const
    {
        std::lock_guard lock(mutex_);
        return value_.empty();
    }

    const std::string defaultValue;
    const std::string minimum;
    const std::string maximum;

private:
    mutable std::mutex mutex_;
    std::string value_;
};

class BoolParameter : public Parameter<bool> {
public:
    BoolParameter(std::string key, bool def) : Parameter<bool>(std::move(key), def, def, def) {}

    void save() const;
    void log() const;
    // From a loaded parameters document; false (and the default) when the key is missing.
    bool read(const pugi::xml_document& doc);
    bool addInitNode(pugi::xml_node parameters);
};

class NumberParameter : public Parameter<int> {
public:
    NumberParameter(std::string key, int def, int min, int max) : Parameter<int>(std::move(key), def, min, max) {}

    int bounded(int n) const { return n < minimum ? minimum : (n > maximum ? maximum : n); }
    // value = n within the bounds, then save.
    void set(int n);
    void save() const;
    void log() const;
    bool read(const pugi::xml_document& doc, bool logIt);
    bool addInitNode(pugi::xml_node parameters);
};

class FloatParameter : public Parameter<float> {
public:
    FloatParameter(std::string key, float def, float min, float max)
        : Parameter<float>(std::move(key), def, min, max)
    {
    }
    float bounded(float v) const { return v < minimum ? minimum : (v > maximum ? maximum : v); }
};

class StringParameter : public Parameter<std::string> {
public:
    StringParameter(std::string key, const std::string& def) : Parameter<std::string>(std::move(key), def) {}

    // value = text, then save.
    void set(std::string text);
    void save() const;
    void log() const;
    bool read(const pugi::xml_document& doc);
    // For the livery folder keys: logs only a value that is not empty.
    bool readFolder(const pugi::xml_document& doc);
    bool addInitNode(pugi::xml_node parameters);
};

// The window control of a shown setting or of a push button.
class ControlBinding {
public:
    ControlBinding(std::uint16_t id, std::int32_t y) : controlId(id), rowY(y) {}
    virtual ~ControlBinding() = default;
    ControlBinding(const ControlBinding&) = delete;
    ControlBinding& operator=(const ControlBinding&) = delete;

    // A bordered edit box, 16 pixels high, on the row; disabled; its message
    // handler replaced by proc and the former one kept.
    void createEditBox(HWND parent, HINSTANCE instance, int x, int width, EditProc proc);
    // Enables or greys out the control; nothing while it does not exist.
    void enable(bool on) const;

    const std::uint16_t controlId;
    const std::int32_t rowY;
    std::atomic<HWND> hwnd{nullptr};
    EditProc savedProc = nullptr;
};

template <class T>
class UIParameter;

template <>
class UIParameter<bool> : public BoolParameter, public ControlBinding {
public:
    UIParameter(std::string key, bool def, std::uint16_t id, std::int32_t y)
        : BoolParameter(std::move(key), def), ControlBinding(id, y)
    {
    }
};

template <>
class UIParameter<int> : public NumberParameter, public ControlBinding {
public:
    UIParameter(std::string key, int def, int min, int max, std::uint16_t id, std::int32_t y)
        : NumberParameter(std::move(key), def, min, max), ControlBinding(id, y)
    {
    }
};

template <>
class UIParameter<float> : public FloatParameter, public ControlBinding {
public:
    UIParameter(std::string key, float def, float min, float max, std::uint16_t id, std::int32_t y)
        : FloatParameter(std::move(key), def, min, max), ControlBinding(id, y)
    {
    }
};

template <>
class UIParameter<std::string> : public StringParameter, public ControlBinding {
public:
    UIParameter(std::string key, const std::string& def, std::uint16_t id, std::int32_t y)
        : StringParameter(std::move(key), def), ControlBinding(id, y)
    {
    }
};

class BoolUIParameter : public UIParameter<bool> {
public:
    using UIParameter<bool>::UIParameter;
    // A 12 by 12 check box at (x, row + 2), its mark from the value, enabled.
    void createCheckBox(HWND parent, HINSTANCE instance, int x);
    // Sets the check mark from the value.
    void showCheck() const;
};

class NumberUIParameter : public UIParameter<int> {
public:
    using UIParameter<int>::UIParameter;
};

class FloatUIParameter : public UIParameter<float> {
public:
    using UIParameter<float>::UIParameter;
};

class StringUIParameter : public UIParameter<std::string> {
public:
    using UIParameter<std::string>::UIParameter;
};

// A push button keyed by its caption; it has no value and is never stored.
class ParameterButton : public ParameterBase, public ControlBinding {
public:
    ParameterButton(std::string caption, std::uint16_t id, std::int32_t y)
        : ParameterBase(std::move(caption)), ControlBinding(id, y)
    {
    }
    // A default push button, 20 pixels high, with the caption; disabled.
    void create(HWND parent, HINSTANCE instance, int x, int width);
};

// The window's check-box command: when commandId (low 16 bits) is the
// setting's control, flips the mark read from the control, takes it as the
// value and saves it; true then, false for any other control.
bool gf_toggleBoolParameter(HWND window, std::uintptr_t commandId, BoolUIParameter& setting);

} // namespace apv

// fmt::format("{}", maxLivePar.value) formats the current value.
template <class T>
struct fmt::formatter<apv::SettingValue<T>> : fmt::formatter<T> {
    template <class Context>
    auto format(const apv::SettingValue<T>& v, Context& ctx) const
    {
        return fmt::formatter<T>::format(v.load(), ctx);
    }
};
