/*
 * Runs one gateway query on a std::async thread with its own TGatewayClient and polls the future
 * every 20 ms, calling the event hook in between, until the answer is ready. askOnline and
 * askReceived differ only in the port offset and in the client call that fills the answer. Client
 * messages gather into the answer under a mutex. A query left unanswered records the socket error,
 * or kWouldBlock when none is set.
 */
#include "transmission/sending/GatewayQuestion.h"

#include "transmission/protocol/SocketErrors.h"
#include "transmission/protocol/SocketLayer.h"
#include "transmission/protocol/TGatewayClient.h"

#include <chrono>
#include <future>
#include <mutex>

namespace {

constexpr auto kEventStep = std::chrono::milliseconds(20);

} // namespace

GatewayQuestion::GatewayQuestion(const SettingsValues &settings, ProcessEvents processEvents)
    : m_settings(settings)
    , m_processEvents(std::move(processEvents))
{
}

template <typename Answer, typename Ask> Answer GatewayQuestion::ask(int portOffset, Ask question) const
{
    // The worker gets its own copy of the settings, so it never reads this object's members from
    // another thread.
    const SettingsValues settings = m_settings;
    std::future<Answer> pending = std::async(std::launch::async, [settings, portOffset, question] {
        Answer answer;
        std::mutex messagesMutex;
        {
            // The client lives in this inner block, so it is destroyed before the answer is
            // returned and can no longer call back into answer or the mutex.
            TGatewayClient client(settings.sendTimeoutMs);
            client.setSettingsSource([settings] { return settings; });
            client.setMessageCallback([&](TGatewayClient *, const QString &text, int) {
                const std::lock_guard lock(messagesMutex);
                answer.messages.append(text);
            });
            client.SetServer(settings.serverIp, settings.serverPort + portOffset, settings.sendTimeoutMs);
            question(client, answer);
            // A zero last error still counts as a failure, reported as kWouldBlock.
            if (!client.lastQueryAnswered())
                answer.failure = SocketLayer::lastError() != 0 ? SocketLayer::lastError() : SocketErrors::kWouldBlock;
        }
        return answer;
    });
    // The question is bounded by its connect and its polls; meanwhile the window stays responsive.
    while (pending.wait_for(kEventStep) != std::future_status::ready) {
        if (m_processEvents)
            m_processEvents();
    }
    // get() also rethrows anything the worker threw.
    return pending.get();
}

GatewayQuestion::Online GatewayQuestion::askOnline() const
{
    // Online numbers are asked on serverPort + 1.
    return ask<Online>(1, [](TGatewayClient &client, Online &answer) {
        int byteCount = 0;
        int numberCount = 0;
        QByteArray numbers;
        answer.answered = client.QueryOnline(byteCount, numberCount, numbers);
        // OnlineNumbers turns the raw reply bytes into numberCount texts.
        answer.numbers = TGatewayClient::OnlineNumbers(numbers, numberCount);
    });
}

GatewayQuestion::Received GatewayQuestion::askReceived() const
{
    // Received numbers are asked on serverPort + 2.
    return ask<Received>(2, [](TGatewayClient &client, Received &answer) {
        int status = 0;
        answer.answered = client.QueryReceived(status, answer.count, answer.numbers);
    });
}

QString GatewayQuestion::failureText(int failure)
{
    return QStringLiteral("网关连接失败：") + SocketErrors::words(failure);
}
