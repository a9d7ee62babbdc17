// A registry in memory for the shell tests: a tree of keys with string and integer
// values that behaves as the Win32 calls do where the shell code depends on it (names
// ignore case, subkeys enumerate in name order, a key with subkeys cannot be deleted,
// a key opened for reading cannot be written, long names do not fit the enumeration
// buffer), and a record of every change in the order it was made.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "settings/IniFile.h"
#include "shell/FileTypes.h"
#include "shell/Registry.h"

class TMemoryRegistry : public TRegistry {
public:
    TMemoryRegistry() : classes_(this, Node::MakeRoot("HKCR")), user_(this, Node::MakeRoot("HKCU")) {}

    TRegKey& Root(TRegRoot root) override { return root == TRegRoot::ClassesRoot ? classes_ : user_; }

    // Changes in order: "set <full key path> = <value>" for default values,
    // "set <full key path> [<name>] = <value>" for named ones, "delete <full key path>".
    std::vector<std::string> Changes;

    // Test set-up without recording: a key's default value (the key is made).
    void Given(TRegRoot root, const std::string& path, const std::string& value) {
        Node* node = NodeAt(root, path, true);
        node->Strings[""] = value;
    }
    void GivenKey(TRegRoot root, const std::string& path) { NodeAt(root, path, true); }
    // Keys that cannot be opened with full access or created (as without rights).
    void Deny(TRegRoot root, const std::string& path) { denied_.insert(IniUpperCase(RootName(root) + "\\" + path)); }

    bool Exists(TRegRoot root, const std::string& path) { return NodeAt(root, path, false) != nullptr; }
    // The default value, or "<none>" when the key or its value is missing.
    std::string DefaultOf(TRegRoot root, const std::string& path) {
        Node* node = NodeAt(root, path, false);
        if (!node) return "<none>";
        auto it = node->Strings.find("");
        return it == node->Strings.end() ? "<none>" : it->second;
    }
    // Every key below a root with its default value, "path=value" in name order, for
    // comparing whole trees.
    std::vector<std::string> Dump(TRegRoot root) {
        std::vector<std::string> lines;
        DumpNode(*NodeAt(root, "", false), "", lines);
        return lines;
    }

private:
    struct CaseLess {
        bool operator()(const std::string& a, const std::string& b) const { return IniUpperCase(a) < IniUpperCase(b); }
    };
    struct Node {
        std::string Name;
        Node* Parent = nullptr;
        bool Deleted = false;
        std::map<std::string, std::shared_ptr<Node>, CaseLess> Children;
        std::map<std::string, std::string, CaseLess> Strings;
        std::map<std::string, uint32_t, CaseLess> Integers;
        static std::shared_ptr<Node> MakeRoot(const char* name) {
            auto node = std::make_shared<Node>();
            node->Name = name;
            return node;
        }
        std::string FullPath() const { return Parent ? Parent->FullPath() + "\\" + Name : Name; }
    };

    class Key : public TRegKey {
    public:
        Key(TMemoryRegistry* owner, std::shared_ptr<Node> node, bool fullAccess = true)
            : owner_(owner), node_(std::move(node)), fullAccess_(fullAccess) {}

        std::unique_ptr<TRegKey> Open(const std::string& path, bool fullAccess) override {
            std::shared_ptr<Node> node = owner_->Walk(Live(), path, false);
            if (!node || (fullAccess && owner_->IsDenied(*node))) return nullptr;
            return std::make_unique<Key>(owner_, node, fullAccess);
        }
        std::unique_ptr<TRegKey> Create(const std::string& path) override {
            std::shared_ptr<Node> existing = owner_->Walk(Live(), path, false);
            if (existing && owner_->IsDenied(*existing)) return nullptr;
            std::shared_ptr<Node> node = existing ? existing : owner_->Walk(Live(), path, true);
            if (!node) return nullptr;
            return std::make_unique<Key>(owner_, node, true);
        }
        bool DeleteSubkey(const std::string& path) override {
            std::shared_ptr<Node> node = owner_->Walk(Live(), path, false);
            if (!node || !node->Parent || !node->Children.empty() || owner_->IsDenied(*node)) return false;
            owner_->Changes.push_back("delete " + node->FullPath());
            node->Deleted = true;
            node->Parent->Children.erase(node->Name);
            return true;
        }
        TRegEnum EnumSubkey(uint32_t index, size_t nameBufferSize, std::string& name) override {
            if (!Live()) return TRegEnum::Failed;
            if (index >= node_->Children.size()) return TRegEnum::NoMore;
            auto it = node_->Children.begin();
            std::advance(it, index);
            if (it->first.size() + 1 > nameBufferSize) return TRegEnum::NameTooLong;
            name = it->first;
            return TRegEnum::Found;
        }
        bool ReadString(const std::string& valueName, size_t bufferSize, std::string& value) override {
            if (!Live()) return false;
            auto it = node_->Strings.find(valueName);
            if (it == node_->Strings.end() || it->second.size() + 1 > bufferSize) return false;
            value = it->second;
            return true;
        }
        bool WriteString(const std::string& valueName, const std::string& value) override {
            if (!Live() || !fullAccess_) return false;
            node_->Strings[valueName] = value;
            owner_->Changes.push_back("set " + node_->FullPath() + Named(valueName) + " = " + value);
            return true;
        }
        bool ReadInteger(const std::string& valueName, uint32_t& value) override {
            if (!Live()) return false;
            auto it = node_->Integers.find(valueName);
            if (it == node_->Integers.end()) return false;
            value = it->second;
            return true;
        }
        bool WriteInteger(const std::string& valueName, uint32_t value) override {
            if (!Live() || !fullAccess_) return false;
            node_->Integers[valueName] = value;
            owner_->Changes.push_back("set " + node_->FullPath() + Named(valueName) + " = " + std::to_string(value));
            return true;
        }

    private:
        friend class TMemoryRegistry;
        // A handle to a deleted key still exists but every operation through it fails.
        std::shared_ptr<Node> Live() const { return node_->Deleted ? nullptr : node_; }
        static std::string Named(const std::string& valueName) {
            return valueName.empty() ? "" : " [" + valueName + "]";
        }
        TMemoryRegistry* owner_;
        std::shared_ptr<Node> node_;
        bool fullAccess_;
    };

    static std::string RootName(TRegRoot root) { return root == TRegRoot::ClassesRoot ? "HKCR" : "HKCU"; }

    // The node at a backslash-separated path below start; with create, missing ones are made.
    std::shared_ptr<Node> Walk(std::shared_ptr<Node> start, const std::string& path, bool create) {
        std::shared_ptr<Node> node = start;
        size_t begin = 0;
        while (node && begin <= path.size() && !path.empty()) {
            size_t end = path.find('\\', begin);
            if (end == std::string::npos) end = path.size();
            std::string name = path.substr(begin, end - begin);
            if (name.empty()) return nullptr;  // as the registry rejects "a\\b" and a leading "\"
            auto it = node->Children.find(name);
            if (it != node->Children.end()) {
                node = it->second;
            } else if (create) {
                if (IsDenied(*node)) return nullptr;
                auto child = std::make_shared<Node>();
                child->Name = name;
                child->Parent = node.get();
                node->Children[name] = child;
                node = child;
            } else {
                return nullptr;
            }
            begin = end + 1;
        }
        return node;
    }

    Node* NodeAt(TRegRoot root, const std::string& path, bool create) {
        Key& key = root == TRegRoot::ClassesRoot ? classes_ : user_;
        return Walk(key.node_, path, create).get();
    }

    bool IsDenied(const Node& node) const { return denied_.count(IniUpperCase(node.FullPath())) != 0; }

    void DumpNode(const Node& node, const std::string& path, std::vector<std::string>& lines) {
        for (const auto& child : node.Children) {
            std::string childPath = path.empty() ? child.second->Name : path + "\\" + child.second->Name;
            auto it = child.second->Strings.find("");
            lines.push_back(childPath + "=" + (it == child.second->Strings.end() ? "<none>" : it->second));
            DumpNode(*child.second, childPath, lines);
        }
    }

    Key classes_;
    Key user_;
    std::set<std::string> denied_;
};

// Counts the shell's association notifications.
class TCountingNotify : public TShellNotify {
public:
    void AssociationsChanged() override { ++Count; }
    int Count = 0;
};
