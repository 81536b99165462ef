/*
 * Brings the installer and the reference data up to date from the download server. Both version
 * checks read a small version file first and fetch a zip only when one is called for, while the
 * text zips are fetched on every call. The installer zip must match its published digest before it
 * is opened; the data package is checked entry by entry and unpacked beside the live folder before
 * it replaces anything. A ready installer ends the program check with an exception, and other
 * outcomes return to the caller.
 */
#include "refdata/updates.h"

#include "shell/status_line.h"
#include "foundation/errors.h"
#include "foundation/folders.h"
#include "foundation/log.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "foundation/text_files.h"
#include "foundation/version.h"
#include "refdata/download.h"
#include "refdata/sha256.h"
#include "refdata/zip_archive.h"

#include <fmt/format.h>

namespace apv {

namespace {

// unchecked means the zip arrived but its digest was missing or did not match; failed covers a
// failed download, an archive that would not open and one that gave no installer.
// gf_checkProgramUpdate chooses its message by this difference.
enum class InstallerResult { ready, failed, unchecked };

// Both calls throw on a file system error, unlike the error_code removals in the failure paths,
// which ignore it.
void lf_removeIfExists(const std::filesystem::path& file)
{
    if (std::filesystem::exists(file))
        std::filesystem::remove(file);
}

void lf_showAndLog(const std::string& text) { gf_showMessage(text); }

// Streams every file entry to the installer's place, through a temporary
// file so that a broken entry never replaces a good installer.
bool lf_extractInstaller(const ZipArchive& archive, const std::filesystem::path& zipPath)
{
    bool written = false;
    const std::filesystem::path temporary = installerFileName.string() + ".part";
    for (std::size_t i = 0; i < archive.entries.size(); ++i) {
        if (archive.entries[i].isFolder())
            continue;
        const int result = gf_unzipEntryToFile(archive, i, temporary);
        if (result != 0) {
            gf_logWarning(fmt::format("unzipping error code : {}", result));
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            continue;
        }
        // The old installer goes only once the new entry is completely unpacked. If the archive
        // holds several files, each takes the same name and the last one unpacked stays.
        lf_removeIfExists(installerFileName);
        std::filesystem::rename(temporary, installerFileName);
        gf_log(fmt::format("{} unzipped to {}", zipPath.string(), installerFileName.string()));
        written = true;
    }
    return written;
}

InstallerResult lf_fetchInstaller(const Version& version, const std::string& digest)
{
    const std::filesystem::path zipPath = gf_installerZipName(version.toText());
    const std::string url = downloadBaseUrl + "release/" + zipPath.string();
    CurlHandle handle = gf_newCurlHandle();
    InstallerResult result = InstallerResult::failed;
    if (gf_downloadFile(handle.get(), url, zipPath, true, DownloadKind::Package)) {
        gf_log(fmt::format("downloaded {}", zipPath.string()));
        // An unreadable file gives an empty string, which cannot equal a digest that passed the
        // empty test, so a failed read counts as a mismatch. The comparison is exact, so an
        // upper-case digest would not match.
        const std::string actual = gf_sha256OfFile(zipPath);
        if (digest.empty() || actual != digest) {
            gf_logWarning(fmt::format("{} does not match its published SHA-256, removed", zipPath.string()));
            result = InstallerResult::unchecked;
        } else if (auto archive = gf_openZip(zipPath)) {
            if (lf_extractInstaller(*archive, zipPath))
                result = InstallerResult::ready;
        } else {
            gf_logWarning(fmt::format("could not open {}", zipPath.string()));
        }
    } else {
        lf_showAndLog(fmt::format("Downloading program installer file version {} failed", version.toText()));
    }
    // gf_downloadFile leaves a file behind even when it fails, so the zip is removed on the path
    // that all outcomes share.
    lf_removeIfExists(zipPath);
    return result;
}

void lf_showWithoutInstaller(const Version& version)
{
    lf_showAndLog(fmt::format("New version {} available, but without a checked installer: get it via Morvatek website",
                              version.toText()));
}

// A package entry becomes <stem>.txt; the whole package is refused when one
// entry could step out of the folder or unpacks to more than the cap.
bool lf_checkPackage(const ZipArchive& archive, const std::filesystem::path& zipPath)
{
    for (const ZipEntry& entry : archive.entries) {
        if (entry.isFolder())
            continue;
        if (gf_safeEntryStem(entry.name).empty()) {
            gf_logWarning(fmt::format("{} refused: entry \"{}\" names no plain file", zipPath.string(), entry.name));
            return false;
        }
        if (entry.size > maxZipEntryBytes) {
            gf_logWarning(fmt::format("{} refused: entry \"{}\" is too large", zipPath.string(), entry.name));
            return false;
        }
    }
    return true;
}

// Unpacks into a staging folder first; only a complete package replaces the
// files of the my_simaddon folder. Returns the number of files, -1 on failure.
int lf_installPackage(const ZipArchive& archive, const std::filesystem::path& zipPath)
{
    // The staging folder is a sibling of the target, named by appending ".new", so the renames
    // below normally stay on one volume. It is cleared first because an interrupted run may have
    // left files in it.
    const std::filesystem::path staging = mySimaddonFolder.string() + ".new";
    std::filesystem::remove_all(staging);
    std::filesystem::create_directories(staging);
    int count = 0;
    for (std::size_t i = 0; i < archive.entries.size(); ++i) {
        if (archive.entries[i].isFolder())
            continue;
        std::string content;
        const std::filesystem::path target = staging / (gf_safeEntryStem(archive.entries[i].name) + ".txt");
        if (!gf_readZipEntry(archive, i, content) || !gf_writeTextFile(content, target, false)) {
            gf_logWarning(fmt::format("unzipping {} failed at \"{}\"", zipPath.string(), archive.entries[i].name));
            // The live folder is still untouched at this point, so a bad entry costs only the
            // staging folder.
            std::filesystem::remove_all(staging);
            return -1;
        }
        ++count;
    }
    if (std::filesystem::exists(mySimaddonFolder))
        gf_removeFolderFiles(mySimaddonFolder);
    else
        std::filesystem::create_directory(mySimaddonFolder);
    for (const auto& file : std::filesystem::directory_iterator(staging))
        std::filesystem::rename(file.path(), mySimaddonFolder / file.path().filename());
    std::filesystem::remove_all(staging);
    return count;
}

bool lf_downloadTextZip(const char* zipName, const char* words, const std::filesystem::path& target)
{
    const std::filesystem::path zipPath = zipName;
    CurlHandle handle = gf_newCurlHandle();
    bool result = false;
    if (!gf_downloadFile(handle.get(), downloadBaseUrl + zipName, zipPath, true, DownloadKind::Package)) {
        gf_logWarning(fmt::format("downloading {} failed?", words));
    } else {
        bool unpacked = false;
        if (auto archive = gf_openZip(zipPath)) {
            unpacked = true;
            bool anyFile = false;
            // Every file entry is written to the same target, so with several the last one
            // remains; the first failure ends the loop. anyFile turns an archive without file
            // entries into a failure.
            for (std::size_t i = 0; i < archive->entries.size() && unpacked; ++i) {
                if (archive->entries[i].isFolder())
                    continue;
                std::string content;
                unpacked = gf_readZipEntry(*archive, i, content) && gf_writeTextFile(content, target, false);
                anyFile = true;
            }
            unpacked = unpacked && anyFile;
        }
        // A failed unpack may leave a partial target or an earlier entry's text, so the target is
        // deleted. A failed download does not get here and leaves an existing target in place.
        if (!unpacked) {
            std::error_code ec;
            std::filesystem::remove(target, ec);
            gf_logWarning(fmt::format("unzipping {} failed?", words));
        }
        result = unpacked;
    }
    lf_removeIfExists(zipPath);
    return result;
}

} // namespace

std::string gf_installerZipName(const std::string& versionText)
{
    return fmt::format("setup_{}_d_v{}.zip", "APVA", versionText);
}

// An empty digest makes this return false, though the download still takes place.
bool Version::downloadInstaller(const std::string& digest) const
{
    return lf_fetchInstaller(*this, digest) == InstallerResult::ready;
}

void gf_checkProgramUpdate()
{
    VersionRecord remote;
    {
        CurlHandle handle = gf_newCurlHandle();
        remote = gf_downloadVersionRecord(handle.get(), downloadBaseUrl + "release/version.json");
    }
    // A failed download is reported as 0.0.0, which equals a default Version, so this value means
    // no usable answer and not an old release.
    if (remote.version == Version{}) {
        gf_logWarning("Program Version file not found?");
        return;
    }
    if (!(programVersion < remote.version))
        return;
    // Only an installer whose digest the server publishes is offered to be run.
    if (remote.digest.empty()) {
        lf_showWithoutInstaller(remote.version);
        return;
    }
    switch (lf_fetchInstaller(remote.version, remote.digest)) {
    case InstallerResult::ready:
        // lf_fetchInstaller has already tidied away the zip, so leaving by exception skips no
        // clean-up here.
        throw UserErrorException(
            99, fmt::format("New version {} available. Exit here, and run as administrator:   \"{}\"",
                            remote.version.toText(),
                            (std::filesystem::path(programInstallPathPar.value()) / installerFileName).string()));
    case InstallerResult::unchecked:
        lf_showWithoutInstaller(remote.version);
        return;
    case InstallerResult::failed:
        lf_showAndLog("The downloading/unzipping of the new version failed? Try manually via Morvatek website");
        return;
    }
}

bool gf_mySimaddonMissing() { return !std::filesystem::exists(airportsFolder / "my_simaddon"); }

bool gf_updateMySimaddon()
{
    VersionRecord remote;
    {
        CurlHandle handle = gf_newCurlHandle();
        remote = gf_downloadVersionRecord(handle.get(), downloadBaseUrl + "mysimaddon24" + "/version.json");
    }
    if (remote.version == Version{}) {
        gf_logWarning("No mysimaddon version info found at the APVA server?");
        return false;
    }
    // Text that cannot be parsed yields 0.0.0, which is below the remote version that passed the
    // test above, so an empty setting leads to a download.
    const Version local = gf_parseVersion(mySimaddon24VersionPar.value());
    const std::filesystem::path zipPath = mySimaddonZipName;
    bool result = false;
    // A missing folder forces a fetch even when the versions match: local 10.9.0 against remote
    // 10.9.0 still downloads if the folder is gone.
    if (local < remote.version || gf_mySimaddonMissing()) {
        CurlHandle handle = gf_newCurlHandle();
        if (gf_downloadFile(handle.get(), downloadBaseUrl + "mysimaddon24/" + mySimaddonZipName, zipPath, true,
                            DownloadKind::Package)) {
            if (auto archive = gf_openZip(zipPath)) {
                const int count = lf_checkPackage(*archive, zipPath) ? lf_installPackage(*archive, zipPath) : -1;
                if (count >= 0) {
                    lf_showAndLog(fmt::format("{} unzipped {} files", zipPath.string(), count));
                    // Stored only after the files are in place; set any earlier, a failed install
                    // would look current and the next call could skip it.
                    mySimaddon24VersionPar.set(remote.version.toText());
                    lf_showAndLog(fmt::format("mysimaddon has been updated to version {}", remote.version.toText()));
                    result = true;
                }
            } else {
                gf_logWarning(fmt::format("could not open {}", zipPath.string()));
            }
        }
    }
    // Also runs when nothing was fetched, where it clears a zip left from an earlier run.
    lf_removeIfExists(zipPath);
    return result;
}

bool gf_downloadDbase(const std::filesystem::path& target) { return lf_downloadTextZip(dbaseZipName, "dbase", target); }

bool gf_downloadRegcodes(const std::filesystem::path& target)
{
    return lf_downloadTextZip(regcodesZipName, "AIG-regcodes", target);
}

std::string gf_airportDataBaseUrl(bool force2020)
{
    // The setting is read at each call. force2020 can only turn the choice towards "MSFS/": when
    // it is false, the setting decides alone.
    return downloadBaseUrl + ((msfs2020Par.value.load() || force2020) ? "MSFS/" : "MSFS2024/");
}

} // namespace apv
