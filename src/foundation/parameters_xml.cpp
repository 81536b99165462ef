/*
 * Loads, changes and stores the settings file as an XML tree of key/value elements, and builds and
 * checks the meta block of other documents. At start gf_readParameterFile fills the registered
 * settings from the file, or from their defaults, and writes the file anew. After that each save
 * or removal loads the file again, changes one element and stores the whole tree, all under
 * parametersFileMutex. How a load failed decides what may be written: a missing file is created, a
 * malformed one is first moved aside, and one that is there but cannot be opened is left alone.
 */
#include "foundation/parameters_xml.h"

#include "foundation/log.h"
#include "foundation/message_sink.h"
#include "foundation/paths.h"
#include "foundation/text_files.h"
#include "foundation/time.h"
#include "foundation/version.h"
#include "foundation/xml_file.h"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace apv {

// Not recursive, so what runs while it is held must not lock it again; lf_storeDocument,
// gf_saveXml and the logging of this file's helpers rely on the caller's lock or on none.
std::mutex parametersFileMutex;

namespace {

const char* const parametersElement = "parameters";
const char* const parameterElement = "parameter";
const char* const nameAttribute = "name";
const char* const valueAttribute = "value";

// The characters the program's keys are made of: nothing that could end the
// quoted literal of an XPath predicate.
bool lf_isSafeKey(std::string_view key)
{
    if (key.empty())
        return false;
    for (const char c : key) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == ' ';
        if (!ok)
            return false;
    }
    return true;
}

// Matches "lfolder" at any position in the key. Settings with such a key are the ones whose
// element is left out of the file while their text is empty.
bool lf_isLiveryFolderKey(std::string_view key) { return key.find("lfolder") != std::string_view::npos; }

std::string lf_boolText(bool b) { return b ? "true" : "false"; }

pugi::xml_node lf_firstParameters(const pugi::xml_node& doc) { return doc.child(parametersElement); }

std::string lf_metaXPath(std::string_view itemKey) { return fmt::format("/meta/info[@name='{}']", itemKey); }

// Through a temporary file beside path and a rename, so the file is either
// the old one or the whole new one.
bool lf_storeDocument(const pugi::xml_document& doc, const std::filesystem::path& path)
{
    OutputFile out;
    if (!out.open(path))
        return false;
    doc.save(out.stream());
    return out.close();
}

// What a load of parameters.xml found. The XML library reports every file it
// could not open as "not found", so whether a file is there is asked of the
// file system: a present file that cannot be opened (no access, a link loop,
// held by another program) must not be replaced by one without its settings.
enum class LoadedFile { loaded, missing, malformed, unavailable };

LoadedFile lf_loadedFile(const pugi::xml_parse_result& result, const std::string& path)
{
    switch (result.status) {
    case pugi::status_ok:
        return LoadedFile::loaded;
    case pugi::status_file_not_found: {
        std::error_code ec;
        const bool present = std::filesystem::exists(path, ec);
        // Only a clear "no" from the file system counts as missing, which lets the caller create a
        // new file. An error while asking (ec set) is treated like a present file, because a new
        // one might then replace settings that are still there.
        return present || ec ? LoadedFile::unavailable : LoadedFile::missing;
    }
    case pugi::status_io_error:
    case pugi::status_out_of_memory:
    case pugi::status_internal_error:
        return LoadedFile::unavailable;
    // What remains are the parser's own complaints: the file was read but its content is not
    // usable XML. Only this state leads to lf_keepUnreadableFile.
    default:
        return LoadedFile::malformed;
    }
}

// The file that was last found unreadable: every save meets it again, but the
// user is told once, in the log and on the status line. Under parametersFileMutex.
std::string unavailableSaid;

void lf_logUnavailable(const std::string& path)
{
    if (unavailableSaid == path)
        return;
    unavailableSaid = path;
    gf_logWarning(fmt::format("\"{}\" is there but cannot be read; it is left as it is", path));
    gf_showFoundationMessage(fmt::format("Settings file {} cannot be read: changed settings are not saved", path));
}

// A file that reads again is told about anew the next time it cannot be read.
void lf_noteReadable(const std::string& path)
{
    if (unavailableSaid == path)
        unavailableSaid.clear();
}

// Moves a malformed parameters.xml aside so that rewriting it loses nothing
// a person could still recover. False when it could not be moved: it must
// then not be overwritten.
bool lf_keepUnreadableFile(const std::string& path, const pugi::xml_parse_result& result)
{
    // For parameters.xml this gives parameters.xml.bad in the same folder, so the move is a plain
    // rename. A .bad file from an earlier failure is replaced by it.
    const std::string bad = path + ".bad";
    std::error_code ec;
    std::filesystem::rename(path, bad, ec);
    if (ec) {
        gf_logWarning(fmt::format("\"{}\" cannot be read ({}) and could not be kept as \"{}\": {}", path,
                                  result.description(), bad, ec.message()));
        return false;
    }
    gf_logWarning(fmt::format("\"{}\" cannot be read ({}), kept as \"{}\"", path, result.description(), bad));
    return true;
}

// Every stored setting with its current value, in registration order; an
// empty livery folder is not kept.
void lf_appendCurrentSettings(pugi::xml_node parameters)
{
    // Takes the values from memory, not from a file. lf_storeParameter uses it when the file turns
    // out malformed while the program runs, so that the rewritten file holds the settings in force
    // rather than the defaults.
    const ParameterLists lists = gf_registeredParameters();
    for (const auto* p : lists.plainBools)
        gf_appendBoolParameterNode(parameters, p->key, p->value);
    for (const auto* p : lists.checkBoxes)
        gf_appendBoolParameterNode(parameters, p->key, p->value);
    for (const auto* p : lists.plainInts)
        gf_appendIntParameterNode(parameters, p->key, p->value);
    for (const auto* p : lists.intEditBoxes)
        gf_appendIntParameterNode(parameters, p->key, p->value);
    for (const auto* p : lists.plainTexts) {
        const std::string text = p->value();
        if (!lf_isLiveryFolderKey(p->key) || !text.empty())
            gf_appendParameterNode(parameters, p->key, text);
    }
    for (const auto* p : lists.textEditBoxes)
        gf_appendParameterNode(parameters, p->key, p->value());
}

void lf_showInBox(const ControlBinding& binding, const std::string& text)
{
    // Without control operations or without a window for this box nothing happens, so settings can
    // be read before the window exists. The handle is loaded once, so the one tested is the one
    // used.
    ControlOps* ops = gf_controlOps();
    const HWND box = binding.hwnd.load();
    if (ops != nullptr && box != nullptr)
        ops->setText(box, text);
}

} // namespace

namespace {
std::string pathInUse;
}

const std::string& gf_parametersXmlPath() { return pathInUse.empty() ? parametersXmlPath : pathInUse; }

void gf_useParametersXmlPath(std::string path) { pathInUse = std::move(path); }

std::string gf_parameterXPath(std::string_view key)
{
    if (!lf_isSafeKey(key)) {
        gf_logWarning(fmt::format("key {} cannot be looked up", key));
        // A valid query that matches nothing: gf_findParameterNode then returns a null node as it
        // does for an absent key, and callers need no separate error path.
        return "/parameters/parameter[false()]";
    }
    return fmt::format("/parameters/parameter[@name='{}']", key);
}

pugi::xml_node gf_findParameterNode(const pugi::xml_node& root, std::string_view key)
{
    try {
        // The query is absolute, so it starts at the document's root whichever node is passed in.
        // When a key occurs twice, the first element in document order is the one found.
        return root.select_node(gf_parameterXPath(key).c_str()).node();
    } catch (const pugi::xpath_exception& e) {
        gf_logWarning(fmt::format("query of {} failed: {}", key, e.what()));
        return {};
    }
}

bool gf_appendParameterNode(pugi::xml_node parent, std::string_view key, std::string_view value)
{
    // A null node has neither type, so the result of a failed append_child can be passed straight
    // in and yields false.
    if (parent.type() != pugi::node_element && parent.type() != pugi::node_document)
        return false;
    pugi::xml_node node = parent.append_child(parameterElement);
    if (!node)
        return false;
    // A string_view need not end in a zero character, but set_value is given a C string, hence the
    // copies.
    const std::string keyText(key);
    const std::string valueText(value);
    return node.append_attribute(nameAttribute).set_value(keyText.c_str()) &&
           node.append_attribute(valueAttribute).set_value(valueText.c_str());
}

bool gf_appendIntParameterNode(pugi::xml_node parent, std::string_view key, int value)
{
    return gf_appendParameterNode(parent, key, fmt::format("{}", value));
}

bool gf_appendBoolParameterNode(pugi::xml_node parent, std::string_view key, bool value)
{
    return gf_appendParameterNode(parent, key, lf_boolText(value));
}

int gf_getIntAttribute(const pugi::xml_node& element, const char* name)
{
    return element.attribute(name).as_int(0);
}

double gf_getDoubleAttribute(const pugi::xml_node& element, const char* name)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        return 0.0;
    return std::strtod(attribute.value(), nullptr);
}

bool gf_saveXml(const pugi::xml_document& doc, const std::filesystem::path& path)
{
    // Takes no lock itself: gf_readParameterFile calls it with parametersFileMutex held, and
    // locking here would deadlock.
    const bool ok = lf_storeDocument(doc, path);
    if (ok)
        gf_logLine(fmt::format("\"{}\" saved", path.string()));
    else
        gf_logLine(fmt::format("could not save to \"{}\"", path.string()));
    return ok;
}

// ---- one setting's element ----

namespace {

// The load-change-store of one setting: the file's present content with the
// key's element set to valueText.
void lf_storeParameter(const std::string& key, const std::string& valueText)
{
    const std::string& path = gf_parametersXmlPath();
    // Held from the load to the store. If it were released in between, two saves could both start
    // from the same old file and the later store would undo the earlier one.
    std::lock_guard lock(parametersFileMutex);
    pugi::xml_document doc;
    const pugi::xml_parse_result loaded = gf_loadXmlFile(doc, path);
    bool canStore = true;
    const LoadedFile state = lf_loadedFile(loaded, path);
    // The loaded, malformed and missing states all end the "cannot be read" condition, so a later
    // failure is reported to the user again.
    if (state != LoadedFile::unavailable)
        lf_noteReadable(path);
    if (state == LoadedFile::loaded) {
        // A well-formed file may lack the parameters element; it is added so that a new setting
        // has a parent.
        pugi::xml_node parameters = lf_firstParameters(doc);
        if (!parameters)
            parameters = doc.append_child(parametersElement);
        pugi::xml_node node = gf_findParameterNode(doc, key);
        if (node) {
            if (pugi::xml_attribute value = node.attribute(valueAttribute))
                value.set_value(valueText.c_str());
        } else {
            gf_appendParameterNode(parameters, key, valueText);
        }
    } else if (state == LoadedFile::malformed) {
        // The bad file is moved away before anything is built to replace it. If the move fails,
        // canStore stays false and the store below is skipped, so the damaged original remains in
        // place.
        canStore = lf_keepUnreadableFile(path, loaded);
        // Drops whatever part of the tree the parser had built before it gave up.
        doc.reset();
        pugi::xml_node parameters = doc.append_child(parametersElement);
        lf_appendCurrentSettings(parameters);
        // The key is normally among the settings just appended, and its element then gets
        // valueText. The other branch serves a key that was not appended, for instance a livery
        // folder with empty text, which lf_appendCurrentSettings leaves out.
        if (pugi::xml_node node = gf_findParameterNode(doc, key))
            node.attribute(valueAttribute).set_value(valueText.c_str());
        else
            gf_appendParameterNode(parameters, key, valueText);
    } else if (state == LoadedFile::missing) {
        doc.reset();
        gf_appendParameterNode(doc.append_child(parametersElement), key, valueText);
    } else {
        // Rewriting it would drop the other settings: the value stays in memory only.
        lf_logUnavailable(path);
        canStore = false;
    }
    gf_logLine(fmt::format("{}={}", key, valueText));
    // With canStore false the second operand is not evaluated, so the file on disk is not touched.
    // The key and value have been logged above in either case.
    if (!canStore || !lf_storeDocument(doc, path))
        gf_log("saving xml did not work?");
}

} // namespace

bool ParameterBase::remove() const
{
    const std::string& path = gf_parametersXmlPath();
    std::lock_guard lock(parametersFileMutex);
    pugi::xml_document doc;
    // Every failed load ends here, before the store below, so a file that could not be read is not
    // overwritten with an empty tree.
    if (!gf_loadXmlFile(doc, path))
        return false;
    bool removed = false;
    pugi::xml_node parameters = lf_firstParameters(doc);
    const pugi::xml_node node = gf_findParameterNode(doc, key);
    // The query can also match inside a further top-level parameters element, while remove_child
    // works on direct children only; the parent test limits the removal to the first block.
    if (node && parameters && node.parent() == parameters) {
        removed = parameters.remove_child(node);
        if (removed)
            gf_logLine("Parameter " + key + " removed");
    }
    if (!lf_storeDocument(doc, path))
        gf_log("saving xml did not work?");
    // Tells whether the element was taken out of the loaded tree. A store that fails is reported
    // in the log, not through this result.
    return removed;
}

void BoolParameter::save() const { lf_storeParameter(key, lf_boolText(value)); }
void NumberParameter::save() const { lf_storeParameter(key, fmt::format("{}", value.load())); }
void StringParameter::save() const { lf_storeParameter(key, value()); }

bool BoolParameter::read(const pugi::xml_document& doc)
{
    const pugi::xml_node node = gf_findParameterNode(doc, key);
    // The default stands in for an absent element only; an element without a value attribute gives
    // false. The result tells the caller whether the element was there, which gf_readParameterFile
    // uses to add missing ones.
    value = node ? node.attribute(valueAttribute).as_bool(false) : defaultValue;
    log();
    return static_cast<bool>(node);
}

bool NumberParameter::read(const pugi::xml_document& doc, bool logIt)
{
    const pugi::xml_node node = gf_findParameterNode(doc, key);
    // A stored number passes through bounded() before it is taken, while the default is assigned
    // as it is. An element whose value is missing or not a number is read as 0 and then bounded,
    // not replaced by the default.
    value = node ? bounded(node.attribute(valueAttribute).as_int(0)) : defaultValue;
    if (logIt)
        log();
    return static_cast<bool>(node);
}

bool StringParameter::read(const pugi::xml_document& doc)
{
    const pugi::xml_node node = gf_findParameterNode(doc, key);
    assign(node ? node.attribute(valueAttribute).value() : defaultValue);
    log();
    return static_cast<bool>(node);
}

bool StringParameter::readFolder(const pugi::xml_document& doc)
{
    const pugi::xml_node node = gf_findParameterNode(doc, key);
    assign(node ? node.attribute(valueAttribute).value() : defaultValue);
    // An empty livery folder is not worth a log line; otherwise this works like read().
    if (!empty())
        log();
    return static_cast<bool>(node);
}

namespace {
template <class P, class Append>
bool lf_addInitNode(P& setting, pugi::xml_node parameters, Append append)
{
    // A failed append is only logged: the setting takes its default all the same, so the program
    // runs with defined values even when the element could not be created.
    const bool ok = append(parameters, setting.key, setting.defaultValue);
    setting.value = setting.defaultValue;
    setting.log();
    if (!ok)
        gf_logLine(fmt::format("{}adding init xml parameter {} with {} failed!", warningPrefix, setting.key,
                               setting.value));
    return ok;
}
} // namespace

bool BoolParameter::addInitNode(pugi::xml_node parameters)
{
    return lf_addInitNode(*this, parameters, gf_appendBoolParameterNode);
}

bool NumberParameter::addInitNode(pugi::xml_node parameters)
{
    return lf_addInitNode(*this, parameters, gf_appendIntParameterNode);
}

bool StringParameter::addInitNode(pugi::xml_node parameters)
{
    // The same steps as lf_addInitNode, written out because a text is set through assign() and
    // read through value() instead of by direct access to the member.
    const bool ok = gf_appendParameterNode(parameters, key, defaultValue);
    assign(defaultValue);
    log();
    if (!ok)
        gf_logLine(fmt::format("{}adding init xml parameter {} with {} failed!", warningPrefix, key, value()));
    return ok;
}

// ---- all settings at start-up ----

void gf_readParameterFile(const ParameterLists& lists)
{
    const std::string& path = gf_parametersXmlPath();
    gf_logLine(gf_bannerLine(70, 0, true, false, "parameters"));
    {
        // Covers the load, the filling of the settings and the store, so that a save from another
        // thread cannot fall between them and be overwritten.
        std::lock_guard lock(parametersFileMutex);
        pugi::xml_document doc;
        const pugi::xml_parse_result loaded = gf_loadXmlFile(doc, path);
        bool canStore = true;
        if (loaded)
            lf_noteReadable(path);
        if (!loaded) {
            // The three failures all continue with the defaults below and differ in what happens
            // to the file. A missing one needs no step of its own: canStore stays true and the new
            // file is written at the end.
            switch (lf_loadedFile(loaded, path)) {
            case LoadedFile::malformed:
                canStore = lf_keepUnreadableFile(path, loaded);
                break;
            case LoadedFile::unavailable:
                // The defaults serve this run; the next start reads the file again.
                lf_logUnavailable(path);
                canStore = false;
                break;
            default:
                break;
            }
            gf_logLine(path + " not found, default values taken:");
            doc.reset();
            pugi::xml_node parameters = doc.append_child(parametersElement);
            for (auto* p : lists.plainBools)
                p->addInitNode(parameters);
            for (auto* p : lists.checkBoxes)
                p->addInitNode(parameters);
            for (auto* p : lists.plainInts)
                p->addInitNode(parameters);
            for (auto* p : lists.intEditBoxes)
                p->addInitNode(parameters);
            // Livery folders get neither an element nor their default here, so these settings keep
            // the value they had before the call.
            for (auto* p : lists.plainTexts)
                if (!lf_isLiveryFolderKey(p->key))
                    p->addInitNode(parameters);
            for (auto* p : lists.textEditBoxes)
                p->addInitNode(parameters);
        } else {
            gf_logLine(fmt::format("from \"{}\"", path));
            pugi::xml_node parameters = lf_firstParameters(doc);
            // Adds an element for a setting the file did not contain, so that a file written
            // before a setting existed gains it on the next start. Without a parameters element in
            // the file nothing is added.
            auto appendMissing = [&](bool found, const std::string& key, const std::string& text) {
                if (!found && parameters)
                    gf_appendParameterNode(parameters, key, text);
            };
            for (auto* p : lists.plainBools)
                appendMissing(p->read(doc), p->key, lf_boolText(p->value));
            for (auto* p : lists.checkBoxes)
                appendMissing(p->read(doc), p->key, lf_boolText(p->value));
            for (auto* p : lists.plainInts)
                appendMissing(p->read(doc, true), p->key, fmt::format("{}", p->value.load()));
            for (auto* p : lists.intEditBoxes)
                appendMissing(p->read(doc, true), p->key, fmt::format("{}", p->value.load()));
            for (auto* p : lists.plainTexts) {
                if (!lf_isLiveryFolderKey(p->key)) {
                    appendMissing(p->read(doc), p->key, p->value());
                    continue;
                }
                // An element that is present but empty is removed, in line with
                // lf_appendCurrentSettings, which does not write one. A folder that is absent is
                // not added either, since appendMissing is not called for it.
                if (p->readFolder(doc) && p->empty()) {
                    pugi::xml_node node = gf_findParameterNode(doc, p->key);
                    if (node.parent().remove_child(node))
                        gf_logLine("Parameter " + p->key + " removed");
                }
            }
            for (auto* p : lists.textEditBoxes)
                appendMissing(p->read(doc), p->key, p->value());
        }
        // Reached with canStore false when the file could not be opened or could not be moved
        // aside; it then stays as it is and the defaults live in memory only.
        if (canStore)
            gf_saveXml(doc, path);
    }
    // The controls are refreshed outside the file lock: the window thread may
    // be waiting for it to save a click.
    for (auto* p : lists.checkBoxes)
        p->showCheck();
    for (auto* p : lists.intEditBoxes)
        lf_showInBox(*p, fmt::format("{}", p->value.load()));
    for (auto* p : lists.textEditBoxes)
        lf_showInBox(*p, p->value());
    // Closes the block with 70 + 10 = 80 asterisks, the same width as the opening banner, where
    // the ten letters of "parameters" are added to 70.
    gf_logLine(gf_bannerLine(70, 10, false, true, ""));
}

// ---- the meta block ----

namespace {

bool lf_appendMetaInfo(pugi::xml_node meta, std::string_view itemKey, const std::string& itemText)
{
    pugi::xml_node info = meta.append_child("info");
    if (!info)
        return false;
    const std::string keyText(itemKey);
    return info.append_attribute(nameAttribute).set_value(keyText.c_str()) &&
           info.append_attribute(valueAttribute).set_value(itemText.c_str());
}

bool lf_readMetaItem(const pugi::xml_document& doc, StringParameter& item)
{
    try {
        const pugi::xpath_node found = doc.select_node(lf_metaXPath(item.key).c_str());
        if (!found) {
            // Cleared so that no value from a document read earlier is taken for this one's.
            item.assign("");
            return false;
        }
        item.assign(found.node().attribute(valueAttribute).value());
        return true;
    } catch (const pugi::xpath_exception& e) {
        const char* text = e.result().error;
        gf_logLine(text != nullptr && *text != '\0' ? text : "No error");
        return true;
    }
}

} // namespace

bool gf_appendMetaBlock(pugi::xml_document& doc)
{
    // The element is a direct child of the document because lf_metaXPath looks for /meta/info from
    // the root. The chain below stops at the first item that cannot be added, so a false result
    // can leave a partly filled block behind.
    pugi::xml_node meta = doc.append_child("meta");
    if (!meta)
        return false;
    return lf_appendMetaInfo(meta, authorPar.key, "APVA") &&
           lf_appendMetaInfo(meta, versionPar.key, programVersion.toText()) &&
           lf_appendMetaInfo(meta, datePar.key, gf_dateText()) &&
           lf_appendMetaInfo(meta, copyrightPar.key, copyrightPar.value()) &&
           lf_appendMetaInfo(meta, msfsPar.key, msfs2020Par.value ? "2020" : "2024");
}

bool gf_checkMetaBlock(const pugi::xml_document& doc)
{
    if (lf_readMetaItem(doc, authorPar) && lf_readMetaItem(doc, datePar) && lf_readMetaItem(doc, versionPar))
        return true;
    gf_logWarning("meta data incorrect?");
    return false;
}

} // namespace apv
