#pragma once

#include "LoopbackPeer.h"

#include "transmission/protocol/TGatewayClient.h"

#include <memory>

// The process's one loopback peer.
inline std::shared_ptr<LoopbackPeer> sharedPeer()
{
    static const auto peer = std::make_shared<LoopbackPeer>();
    return peer;
}

// A gateway client aimed at a loopback peer, with no pause before its polls.
inline std::unique_ptr<TGatewayClient> clientOf(const std::shared_ptr<LoopbackPeer> &peer)
{
    auto client = std::make_unique<TGatewayClient>();
    client->SetServer(QStringLiteral("127.0.0.1"), peer->port(), 1000);
    client->setSleeper(peer);
    client->setSettingsSource([] {
        SettingsValues values;
        values.sendWaitMs = 0;
        values.sendTimeoutMs = 1000;
        values.tcpConnTimeoutMs = 1000;
        return values;
    });
    client->setReceiveWaitMs(100);
    return client;
}
