#pragma once
// Order chains written as text, for tables of chains before and after an operation: one token per
// record from the head on, "code/priority" with '*' for a loop member and '~' for a transient
// order, and a last token "@k" when the last record's next is record k again (a closed cycle).
// "5/2 3/0" is an ATTACK of priority 2 in front of the default order; "0/0* 0/0* @0" a patrol of two.
#include <sstream>
#include <string>
#include <vector>

#include "units/AIOrder.h"
#include "units/OrderPool.h"

namespace chain {

inline AIOrder* Make(const std::string& text) {
    std::istringstream in(text);
    std::vector<AIOrder*> records;
    std::string token;
    while (in >> token) {
        if (token[0] == '@') {
            // The cycle's first member points back at its last one only when nothing stands in front.
            const size_t k = std::stoul(token.substr(1));
            records.back()->m_next = records.at(k);
            if (k == 0) records[0]->m_prev = records.back();
            break;
        }
        AIOrder* order = TakeOrder();
        ResetOrder(order);
        const size_t slash = token.find('/');
        order->m_code = std::stoi(token.substr(0, slash));
        order->m_priority = std::stoi(token.substr(slash + 1));
        if (token.find('*') != std::string::npos) order->m_flags |= kOrderLoop;
        if (token.find('~') != std::string::npos) order->m_flags |= kOrderTransient;
        if (!records.empty()) {
            records.back()->m_next = order;
            order->m_prev = records.back();
        }
        records.push_back(order);
    }
    return records.empty() ? nullptr : records.front();
}

inline std::string Describe(const AIOrder* head) {
    std::vector<const AIOrder*> seen;
    std::string out;
    for (const AIOrder* o = head; o && seen.size() < 64; o = o->Next()) {
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i] == o) return out + " @" + std::to_string(i);
        if (!out.empty()) out += ' ';
        out += std::to_string(o->m_code) + "/" + std::to_string(o->m_priority);
        if (o->m_flags & kOrderLoop) out += '*';
        if (o->m_flags & kOrderTransient) out += '~';
        seen.push_back(o);
    }
    return out;
}

// Whether every record's previous link is the record in front of it, along the chain (the link that
// closes a cycle is not looked at).
inline bool LinksAgree(const AIOrder* head) {
    std::vector<const AIOrder*> seen;
    for (const AIOrder* o = head; o && seen.size() < 64; o = o->Next()) {
        seen.push_back(o);
        const AIOrder* next = o->Next();
        if (!next) break;
        for (const AIOrder* s : seen)
            if (s == next) return true;
        if (next->Prev() != o) return false;
    }
    return true;
}

} // namespace chain
