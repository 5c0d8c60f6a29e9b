/*
 * Collects named byte blocks in memory, then turns them into one pack image or a tree of loose
 * files. Add only queues an entry; the run-length coding waits until Build, which Write calls
 * before it opens its output. Entries keep the order they were added in, and a repeated path is
 * not merged. Neither output changes the list, so both can be made from one writer.
 */
#pragma once
// Builds a resource pack: the directory first, then each entry's 12-byte block header and data,
// stored or run-length packed. The game only reads packs; this is the tools' side.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class PackWriter {
public:
    // path as the game asks for it ("data\\propfile.txt"); packed entries are run-length coded.
    void Add(const std::string& path, const std::vector<uint8_t>& data, bool packed = false) {
        m_entries.push_back({path, data, packed});
    }

    // Codes the data as pairs of count and value. A run stops at 255 so that its count fits one
    // byte: 300 equal bytes become 255, v, 45, v. Data without repeats doubles in size.
    static std::vector<uint8_t> RunLength(const std::vector<uint8_t>& data) {
        std::vector<uint8_t> out;
        for (size_t i = 0; i < data.size();) {
            size_t run = 1;
            while (i + run < data.size() && run < 255 && data[i + run] == data[i]) ++run;
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(data[i]);
            i += run;
        }
        return out;
    }

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out;
        Put32(out, static_cast<uint32_t>(m_entries.size()));
        size_t directory = 4;
        // Block offsets count from the start of the pack, so the directory's full size must be
        // known first: four 32-bit fields and the path for each entry. Two 5-byte paths give 4 +
        // 21 + 21 = 46, the first block's offset; with 3 stored bytes there, the second is at 46 +
        // 12 + 3 = 61.
        for (const Entry& e : m_entries) directory += 16 + e.path.size();
        std::vector<uint8_t> blocks;
        std::vector<size_t> offsetFields;
        for (const Entry& e : m_entries) {
            Put32(out, static_cast<uint32_t>(e.path.size()));
            out.insert(out.end(), e.path.begin(), e.path.end());
            std::vector<uint8_t> stored = e.packed ? RunLength(e.data) : e.data;
            Put32(out, static_cast<uint32_t>(e.data.size()));
            // Zero for an entry stored as it is.
            Put32(out, e.packed ? static_cast<uint32_t>(stored.size()) : 0);
            Put32(out, static_cast<uint32_t>(directory + blocks.size()));
            for (int i = 0; i < 12; ++i) blocks.push_back(0);
            blocks.insert(blocks.end(), stored.begin(), stored.end());
        }
        out.insert(out.end(), blocks.begin(), blocks.end());
        return out;
    }

    bool Write(const std::string& hostPath) const {
        std::vector<uint8_t> bytes = Build();
        FILE* f = std::fopen(hostPath.c_str(), "wb");
        if (!f) return false;
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // Closing comes first, so the file is closed even after a short write, and a failed final
        // flush counts as failure.
        return std::fclose(f) == 0 && ok;
    }

    // Each entry as a loose file under the folder, at its game path ("a\\b.bmp": folder/a/b.bmp).
    bool WriteLoose(const std::filesystem::path& folder) const {
        for (const Entry& e : m_entries) {
            std::filesystem::path host = folder;
            size_t start = 0;
            for (size_t slash = e.path.find('\\'); slash != std::string::npos;
                 slash = e.path.find('\\', start)) {
                host /= e.path.substr(start, slash - start);
                start = slash + 1;
            }
            host /= e.path.substr(start);
            // A folder that can't be made shows up as the failed open below.
            std::error_code ignored;
            std::filesystem::create_directories(host.parent_path(), ignored);
            FILE* f = std::fopen(host.string().c_str(), "wb");
            if (!f) return false;
            // Loose files get the plain data, even for packed entries.
            const bool ok = std::fwrite(e.data.data(), 1, e.data.size(), f) == e.data.size();
            if (std::fclose(f) != 0 || !ok) return false;
        }
        return true;
    }

    // Lowest byte first, whatever the host's order: 0x0102 gives 02 01 00 00.
    static void Put32(std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

private:
    struct Entry {
        std::string path;
        std::vector<uint8_t> data;
        bool packed;
    };
    std::vector<Entry> m_entries;
};
