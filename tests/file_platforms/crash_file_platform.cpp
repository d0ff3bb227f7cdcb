#include "crash_file_platform.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const file_platform* under = nullptr;
const file_platform* before_arming = nullptr;
cut_kind kind = cut_kind::kill;
long stop_at = 0;
long steps = 0;
bool stopped = false;

// A file as the disk keeps it.
struct node {
    std::string written;
    std::string synced;
    file_status status;  // for one made again from nothing
};
std::map<long, node> nodes;  // by the platform's own number, from 1
long next_node = 1;
std::map<std::pair<unsigned long long, unsigned long long>, long> node_of_identity;

// What a name leads to.
constexpr long nothing = 0;
constexpr long folder = -1;   // a folder the program made
constexpr long foreign = -2;  // anything else that was there: left alone
struct entry {
    long now;
    long synced;
};
std::map<std::string, entry> entries;

// A file open for writing.
struct writer {
    long node;
    long long position;
};
std::map<long long, writer> writers;

file_outcome stopped_outcome()
{
    return file_outcome{file_failed, 0};
}

// Counts a step; true when the program is stopped at it (or was before).
bool stops_here()
{
    if (stopped)
        return true;
    steps++;
    stopped = stop_at > 0 && steps >= stop_at;
    return stopped;
}

std::string normal(const char* name)
{
    std::string text = name;
    while (text.compare(0, 2, "./") == 0)
        text.erase(0, 2);
    return text;
}

std::string folder_of(const std::string& name)
{
    std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

std::string content_of(const char* name)
{
    std::string content;
    platform_file file;
    if (under->open_for_reading(name, &file).problem != file_fine)
        return content;
    char buffer[4096];
    std::size_t got = 0;
    while (under->read_some(file, buffer, sizeof buffer, &got).problem == file_fine && got > 0)
        content.append(buffer, got);
    under->close(file);
    return content;
}

long new_node(const std::string& content, const file_status& status)
{
    long number = next_node++;
    nodes[number] = node{content, content, status};
    return number;
}

// What the name leads to, found on the disk the first time it is met
// (what was there before arming was synced long ago).
entry& entry_of(const std::string& name)
{
    auto found = entries.find(name);
    if (found != entries.end())
        return found->second;
    long now = nothing;
    if (under->name_taken(name.c_str())) {
        now = foreign;
        platform_file file;
        file_status status{};
        if (under->status_of(name.c_str(), &status).problem == file_fine
            && under->open_for_reading(name.c_str(), &file).problem == file_fine) {
            file_stamp stamp{};
            bool stamped = under->stamp_of(file, &stamp).problem == file_fine;
            under->close(file);
            if (stamped) {
                auto identity = std::make_pair(stamp.volume, stamp.index);
                auto known = node_of_identity.find(identity);
                now = known != node_of_identity.end() ? known->second
                                                      : new_node(content_of(name.c_str()), status);
                node_of_identity[identity] = now;
            }
        }
    }
    return entries[name] = entry{now, now};
}

void note_writer(platform_file file, long number)
{
    writers[file.handle] = writer{number, 0};
}

node* node_written_by(platform_file file)
{
    auto found = writers.find(file.handle);
    return found == writers.end() ? nullptr : &nodes[found->second.node];
}

// --- the calls ---------------------------------------------------------------

void close(platform_file file)
{
    writers.erase(file.handle);
    under->close(file);
}

file_outcome create_new(const char* name, platform_file* file)
{
    entry& named = entry_of(normal(name));
    if (stops_here())
        return stopped_outcome();
    file_outcome outcome = under->create_new(name, file);
    if (outcome.problem == file_fine) {
        file_status status{};
        under->status_of(name, &status);
        named.now = new_node("", status);
        note_writer(*file, named.now);
    }
    return outcome;
}

file_outcome create_temporary(
    const char* beside, const char* prefix, char* out, std::size_t out_size, platform_file* file)
{
    if (stops_here())
        return stopped_outcome();
    file_outcome outcome = under->create_temporary(beside, prefix, out, out_size, file);
    if (outcome.problem == file_fine) {
        file_status status{};
        under->status_of(out, &status);
        long number = new_node("", status);
        entries[normal(out)] = entry{number, nothing};
        note_writer(*file, number);
    }
    return outcome;
}

file_outcome open_for_rewriting(const char* name, platform_file* file)
{
    entry& named = entry_of(normal(name));
    if (stopped)
        return stopped_outcome();
    file_outcome outcome = under->open_for_rewriting(name, file);
    if (outcome.problem == file_fine && named.now > 0)
        note_writer(*file, named.now);
    return outcome;
}

file_outcome write_all(platform_file file, const void* bytes, std::size_t length)
{
    if (stops_here())
        return stopped_outcome();
    file_outcome outcome = under->write_all(file, bytes, length);
    auto found = writers.find(file.handle);
    if (outcome.problem == file_fine && found != writers.end()) {
        std::string& written = nodes[found->second.node].written;
        std::size_t at = static_cast<std::size_t>(found->second.position);
        if (written.size() < at + length)
            written.resize(at + length);
        written.replace(at, length, static_cast<const char*>(bytes), length);
        found->second.position += static_cast<long long>(length);
    }
    return outcome;
}

file_outcome set_size(platform_file file, long long size)
{
    if (stops_here())
        return stopped_outcome();
    file_outcome outcome = under->set_size(file, size);
    node* written = node_written_by(file);
    if (outcome.problem == file_fine && written != nullptr)
        written->written.resize(static_cast<std::size_t>(size));
    return outcome;
}

file_outcome sync(platform_file file)
{
    if (stops_here())
        return stopped_outcome();
    file_outcome outcome = under->sync(file);
    node* written = node_written_by(file);
    if (outcome.problem == file_fine && written != nullptr)
        written->synced = written->written;
    return outcome;
}

bool take_attributes(platform_file temporary, const file_status* old)
{
    if (stops_here())
        return false;
    bool taken = under->take_attributes(temporary, old);
    node* written = node_written_by(temporary);
    if (taken && written != nullptr && old != nullptr)
        written->status = *old;
    return taken;
}

file_outcome replace(const char* temporary, const char* target)
{
    entry& from = entry_of(normal(temporary));
    entry& to = entry_of(normal(target));
    if (stops_here())
        return stopped_outcome();
    file_outcome outcome = under->replace(temporary, target);
    if (outcome.problem == file_fine) {
        to.now = from.now;
        from.now = nothing;
    }
    return outcome;
}

file_outcome exchange(const char* temporary, const char* target)
{
    entry& from = entry_of(normal(temporary));
    entry& to = entry_of(normal(target));
    if (stops_here())
        return stopped_outcome();
    file_outcome outcome = under->exchange(temporary, target);
    if (outcome.problem == file_fine)
        std::swap(to.now, from.now);
    return outcome;
}

file_outcome sync_directory(const char* beside)
{
    if (stops_here())
        return stopped_outcome();
    file_outcome outcome = under->sync_directory(beside);
    if (outcome.problem != file_fine)
        return outcome;
    std::string synced_folder = folder_of(normal(beside));
    for (auto& [name, named] : entries)
        if (folder_of(name) == synced_folder)
            named.synced = named.now;
    return outcome;
}

void remove(const char* name)
{
    entry& named = entry_of(normal(name));
    if (stops_here())
        return;
    under->remove(name);
    if (!under->name_taken(name))
        named.now = nothing;
}

void note_temporary(const char* name, void* found)
{
    static_cast<std::vector<std::string>*>(found)->push_back(name);
}

void clear_leftovers(const char* beside)
{
    std::vector<std::string> temporaries;
    under->each_name(beside, save_temporary_prefix, note_temporary, &temporaries);
    for (const std::string& name : temporaries)
        entry_of(normal(name.c_str()));
    if (stops_here())
        return;
    under->clear_leftovers(beside);
    for (const std::string& name : temporaries)
        if (!under->name_taken(name.c_str()))
            entry_of(normal(name.c_str())).now = nothing;
}

file_outcome make_folder(const char* name)
{
    entry& named = entry_of(normal(name));
    if (stops_here())
        return stopped_outcome();
    file_outcome outcome = under->make_folder(name);
    if (outcome.problem == file_fine && named.now == nothing)
        named.now = folder;
    return outcome;
}

file_outcome link_file(const char* existing, const char* new_name)
{
    entry& from = entry_of(normal(existing));
    entry& to = entry_of(normal(new_name));
    if (stops_here())
        return stopped_outcome();
    file_outcome outcome = under->link_file(existing, new_name);
    if (outcome.problem == file_fine)
        to.now = from.now;
    return outcome;
}

file_outcome set_modified(platform_file file, long long seconds)
{
    return stops_here() ? stopped_outcome() : under->set_modified(file, seconds);
}

// --- after the cut -------------------------------------------------------------

// What a name leads to once the power is back: what was synced, unless a
// folder on its way was lost.
long after_the_cut(const std::string& name)
{
    for (std::string up = folder_of(name); !up.empty(); up = folder_of(up)) {
        auto found = entries.find(up);
        if (found != entries.end() && found->second.synced == nothing)
            return nothing;
    }
    return entries[name].synced;
}

// The power comes back to the disk itself, whatever the platform the
// program's calls went through (one that refuses links, say).
const file_platform& disk = system_file_platform;

// What a file holds after the cut: what was synced, with the first half of
// what was written since in its place (a disk writes some blocks before
// others): never the new content whole where it was not synced.
std::string after_the_cut(const node& file)
{
    if (file.written == file.synced)
        return file.synced;
    std::size_t half = file.written.size() / 2;
    return file.written.substr(0, half)
        + (file.synced.size() > half ? file.synced.substr(half) : "");
}

void rewrite(const std::string& name, const std::string& content)
{
    platform_file file;
    if (disk.open_for_rewriting(name.c_str(), &file).problem != file_fine)
        return;
    disk.write_all(file, content.data(), content.size());
    disk.set_size(file, static_cast<long long>(content.size()));
    disk.close(file);
}

// A name of its own for each file the disk keeps while the names change.
std::string holding_name(long number)
{
    return ".crash-holding-" + std::to_string(number);
}

void power_back()
{
    std::map<long, bool> kept;  // the files the disk still has, or is to have
    for (const auto& [name, named] : entries) {
        if (named.now > 0)
            kept[named.now] = true;
        long later = after_the_cut(name);
        if (later > 0)
            kept[later] = true;
    }
    // Every one of them held under a name of its own (made again from what
    // was synced where no name leads to it any more).
    for (const auto& held : kept) {
        // A name of its own, not a structured binding: C++17 lambdas cannot
        // capture those (clang refuses it).
        long number = held.first;
        std::string holding = holding_name(number);
        auto named = std::find_if(entries.begin(), entries.end(),
            [&](const auto& one) { return one.second.now == number; });
        if (named != entries.end()) {
            disk.link_file(named->first.c_str(), holding.c_str());
            continue;
        }
        platform_file file;
        if (disk.create_new(holding.c_str(), &file).problem == file_fine) {
            disk.take_attributes(file, &nodes[number].status);
            disk.close(file);
        }
    }
    for (const auto& [name, named] : entries)
        if (named.now > 0 && after_the_cut(name) != named.now)
            disk.remove(name.c_str());
    for (const auto& [name, named] : entries) {
        long later = after_the_cut(name);
        if (later > 0 && later != named.now)
            disk.link_file(holding_name(later).c_str(), name.c_str());
    }
    for (const auto& [number, unused] : kept) {
        (void)unused;
        rewrite(holding_name(number), after_the_cut(nodes[number]));
        disk.remove(holding_name(number).c_str());
    }
    // The folders lost, the deepest first (what they hold is gone by now).
    std::vector<std::string> lost;
    for (const auto& [name, named] : entries)
        if (named.now == folder && after_the_cut(name) != folder)
            lost.push_back(name);
    std::sort(lost.begin(), lost.end(),
        [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& name : lost) {
        std::error_code ignored;
        fs::remove_all(fs::u8path(name), ignored);
    }
}

file_platform crashing;

// Every call of the seam is one this platform has weighed: each that changes
// a file or a name is a step, and what it does is kept above. A call added
// to the seam changes this size: say here what it does to files and names
// first, or the cuts would miss it. start_writeback() is the real one's:
// what a cut keeps of a file is still what its last sync made last.
constexpr std::size_t weighed_calls = 34;
static_assert(sizeof(file_platform) == weighed_calls * sizeof(void (*)()),
    "a call new to the file seam is not yet weighed by the crash platform");

}  // namespace

void arm_crash(cut_kind cut, long at)
{
    before_arming = &platform_calls();
    under = before_arming;
    kind = cut;
    stop_at = at;
    steps = 0;
    stopped = false;
    nodes.clear();
    next_node = 1;
    node_of_identity.clear();
    entries.clear();
    writers.clear();
    crashing = *under;
    crashing.close = close;
    crashing.create_new = create_new;
    crashing.create_temporary = create_temporary;
    crashing.open_for_rewriting = open_for_rewriting;
    crashing.write_all = write_all;
    crashing.set_size = set_size;
    crashing.sync = sync;
    crashing.take_attributes = take_attributes;
    crashing.replace = replace;
    crashing.exchange = exchange;
    crashing.sync_directory = sync_directory;
    crashing.remove = remove;
    crashing.clear_leftovers = clear_leftovers;
    crashing.make_folder = make_folder;
    crashing.link_file = link_file;
    crashing.set_modified = set_modified;
    use_file_platform(&crashing);
}

long crash_steps()
{
    return steps;
}

bool crash_happened()
{
    return stopped;
}

void give_power_back()
{
    if (before_arming == nullptr)
        return;
    if (kind == cut_kind::power_cut)
        power_back();
    use_file_platform(before_arming);
    before_arming = nullptr;
}
