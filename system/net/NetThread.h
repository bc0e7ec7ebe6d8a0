#pragma once
// Worker threads of the network classes. A class that starts a thread per
// connection or per send keeps them in one CKwWorkerSet, which joins the
// finished ones whenever a new one starts and all of them when the owner
// goes away, so no thread outlives the object whose data it uses.

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ThreadName.h"

class CKwWorkerSet {
public:
    CKwWorkerSet() = default;
    ~CKwWorkerSet() { JoinAll(); }
    CKwWorkerSet(const CKwWorkerSet&) = delete;
    CKwWorkerSet& operator=(const CKwWorkerSet&) = delete;

    // False when the thread could not be started; fnWork has then not run.
    bool Start(const char* pszName, std::function<void()> fnWork)
    {
        Reap();
        auto pWorker = std::make_shared<CWorker>();
        try {
            std::lock_guard lock(m_mutex);
            m_workers.push_back(pWorker);
            pWorker->thread = std::thread([pWorker, pszName, fn = std::move(fnWork)] {
                KwNameThisThread(pszName);
                fn();
                std::lock_guard lockDone(pWorker->mutex);
                pWorker->bDone = true;
            });
        } catch (...) {
            std::lock_guard lock(m_mutex);
            m_workers.remove(pWorker);
            return false;
        }
        return true;
    }

    void JoinAll()
    {
        for (;;) {
            std::shared_ptr<CWorker> pWorker;
            {
                std::lock_guard lock(m_mutex);
                if (m_workers.empty()) return;
                pWorker = m_workers.front();
                m_workers.pop_front();
            }
            if (pWorker->thread.joinable()) pWorker->thread.join();
        }
    }

private:
    struct CWorker {
        std::mutex mutex;
        bool bDone = false; // guarded by mutex
        std::thread thread;
    };

    void Reap()
    {
        std::list<std::shared_ptr<CWorker>> finished;
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_workers.begin(); it != m_workers.end();) {
                bool bDone;
                {
                    std::lock_guard lockDone((*it)->mutex);
                    bDone = (*it)->bDone;
                }
                if (bDone) { finished.push_back(*it); it = m_workers.erase(it); }
                else ++it;
            }
        }
        for (auto& p : finished) if (p->thread.joinable()) p->thread.join();
    }

    std::mutex m_mutex;
    std::list<std::shared_ptr<CWorker>> m_workers; // guarded by m_mutex
};
